#!/usr/bin/env python3
"""Writes assets/scenes/FirstMap.json (and its textures and materials): the first map.

The track is a rounded rectangle driven anticlockwise seen from above, with a passing
loop on its north side. Segments join end to start; a converging switch at every
segment end hands the vehicle its continuation, and the diverging switch before the
loop sends a vehicle into the loop when its route is listed for it or, unlisted, when
its left blinker is on. Overhead wire runs above every track on poles.

Inside the ring a trolleybus loop: a road of two segments under a two-wire line.

The fleet: on the south straight a coupled pair of T3SU cars, which the player starts
in; around the ring bot-driven cars on route "1" (the main line) and route "2" (the
passing loop), ZiU-9 trolleybuses on route "3" round the road loop, and on a stabling
track a car without a route that stands with its hazard lights on. A road crosses the
south straight at a traffic light, a block signal guards the passing loop, blinker
zones show where routed bots turn, and route lines (with the "Markers" setting) show
where the player's route goes. The driving interface has the controller handle and the
reversor, on-screen buttons, and the language menu; the pause menu has the map's
overview.

Run from the repository root after changing the layout: python3 scripts/make_first_map.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import (arc, camera_objects, car, chain, converging_switch, diverging_switch, driving_interface,  # noqa: E402
                     environment, fade, fleet, forest, gauges, language_objects, map_picture, map_properties, obj,
                     pause_menu, poles_and_wires, road_objects, siding, straight, track_objects, trolley_wires,
                     write_json, write_shared_assets)
from zelvgen import (blinker_zone, block_signal, blocker, road_crossing_light, route_display, signal_post,  # noqa: E402
                     write_traffic_assets)
from stopgen import stop_objects, stops_interface, write_stop_assets  # noqa: E402
from fleetgen import fleet as fleet_interface, write_fleet_assets  # noqa: E402

HALF_X, HALF_Z, R = 150.0, 60.0, 60.0
SEGMENTS = {
    "Bottom": straight((-HALF_X, -HALF_Z), (HALF_X, -HALF_Z)),
    "East": arc((HALF_X, 0.0), R, -90, 90),
    "NorthEast": straight((HALF_X, HALF_Z), (60.0, HALF_Z)),
    "NorthMain": straight((60.0, HALF_Z), (-60.0, HALF_Z)),
    "NorthLoop": siding((60.0, HALF_Z), (-60.0, HALF_Z), -10.0),
    "NorthWest": straight((-60.0, HALF_Z), (-HALF_X, HALF_Z)),
    "West": arc((-HALF_X, 0.0), R, 90, 270),
    # A stabling track beside the south straight, joined to nothing: the car parked on it
    # has no route and stands with its hazard lights on.
    "Depot": straight((-100.0, -HALF_Z - 15), (-40.0, -HALF_Z - 15)),
}
# Platform heads (segment, metres along it): clear of where the cars start, on straights
# with room behind for the cars that wait while one is served, so a queue never reaches
# back into a curve or to where the passing loop rejoins the main line.
STOPS = [("Bottom", 70.0), ("Bottom", 166.0), ("NorthWest", 70.0)]
# And on the trolleybuses' road loop, the shelters clear of the span poles.
ROAD_STOPS = [("RoadSouth", 130.0), ("RoadNorth", 100.0)]
NEXT = {"Bottom": "East", "East": "NorthEast", "NorthMain": "NorthWest", "NorthLoop": "NorthWest",
        "NorthWest": "West", "West": "Bottom"}

# The trolleybus loop inside the ring, anticlockwise too, under its two-wire line.
RX, RZ, RR = 120.0, 38.0, 18.0
ROADS = {
    "RoadSouth": chain(straight((-RX + RR, -RZ), (RX - RR, -RZ)), arc((RX - RR, -RZ + RR), RR, -90, 0),
                       straight((RX, -RZ + RR), (RX, RZ - RR)), arc((RX - RR, RZ - RR), RR, 0, 90)),
    "RoadNorth": chain(straight((RX - RR, RZ), (-RX + RR, RZ)), arc((-RX + RR, RZ - RR), RR, 90, 180),
                       straight((-RX, RZ - RR), (-RX, -RZ + RR)), arc((-RX + RR, -RZ + RR), RR, 180, 270)),
}
ROAD_NEXT = {"RoadSouth": "RoadNorth", "RoadNorth": "RoadSouth"}


def switch_objects():
    objs = [converging_switch(seg, SEGMENTS[seg], nxt) for seg, nxt in NEXT.items()]
    objs += [converging_switch(seg, ROADS[seg], nxt, root="Roads") for seg, nxt in ROAD_NEXT.items()]
    # Before the passing loop: listed routes choose; everyone else follows the blinkers.
    objs.append(diverging_switch("Split_North", SEGMENTS["NorthEast"], left="NorthLoop", right="NorthMain",
                                 to_left=["2"], to_right=["1"]))
    return obj("Switches", children=objs)


# Routes "1" (the main line) and "2" (through the passing loop) part at Split_North;
# route "3" is the trolleybuses' road loop.
ROUTE_1 = ["Bottom", "East", "NorthEast", "NorthMain", "NorthWest", "West"]
ROUTE_2 = ["Bottom", "East", "NorthEast", "NorthLoop", "NorthWest", "West"]
CROSSING_X = 74.0  # where a road crosses the south straight: past its stops, between two wire poles
# That road, from the south edge of the map up to the road loop.
CROSS_ROADS = {"Crossing": straight((CROSSING_X, -HALF_Z - 110.0), (CROSSING_X, -RZ - 3.0))}


def first_map_traffic():
    """The road crossing the south straight with its traffic light (X: the road; Z: the
    track, eastbound), the block signal of the passing loop, the blinker zones round
    Split_North, and the route lines."""
    zb = -HALF_Z
    # X is the road, Z the track: the cycle begins with green for the road, so the first
    # cars on the track wait at red. The road is the busier: its green lasts twice the
    # track's.
    crossing = road_crossing_light(CROSSING_X, zb, x_time=20, z_time=10)
    # The passing loop is a block from its straight middle to where it rejoins the main
    # line; its signal stands where the loop runs straight again (the bots' sensors see
    # straight ahead), on the loop's inner side, so a car waits clear of the main line.
    loop = block_signal("LoopBlock", "Traffic", zone_center=(-9.0, 1.5, HALF_Z - 8.5), zone_size=(66, 3, 7), posts=[
        signal_post("LoopEntry", (26.0, 0, HALF_Z - 13.5), 90, ["Red", "Green"]),
    ], blockers=[blocker("EntryLine", (26.0, 1.5, HALF_Z - 10.0), (0.4, 3.0, 3.0))])
    zones = [
        blinker_zone("BlinkersBeforeSplit", (100.0, 2.0, HALF_Z), 270, to_left=["2"], to_right=["1"]),
        blinker_zone("BlinkersOffMain", (20.0, 2.0, HALF_Z), 270, to_disable=True),
        blinker_zone("BlinkersOffLoop", (20.0, 2.0, HALF_Z - 10.0), 270, to_disable=True),
    ]
    routes = {"0": [SEGMENTS[n] for n in ROUTE_1], "1": [SEGMENTS[n] for n in ROUTE_1],
              "2": [SEGMENTS[n] for n in ROUTE_2], "3": [ROADS["RoadSouth"], ROADS["RoadNorth"], ROADS["RoadSouth"][:1]]}
    return [obj("Traffic", children=[crossing, loop] + zones), road_objects(CROSS_ROADS, root="CrossRoads")] + \
        route_display(routes)


def first_map_fleet():
    # T3SU: body from -3.8 to 10.2 around the rear bogie, front bogie at 6.4. The second car
    # stands a coupler's length (0.9 m between the bodies) behind the first. Distances are
    # along the segments from their first points.
    a_rear = 110.0
    b_rear = a_rear - 3.8 - 0.9 - 10.2
    S, bottom = SEGMENTS, SEGMENTS["Bottom"]
    section = [("SectionBogie", -11.6)]

    def bot(route):
        return {"AI": True, "route": route}
    # Bots on routes "1" and "2" spread round the ring, trolleybuses on the road loop, and
    # a car without a route on the stabling track.
    return fleet([
        car("T3SU", "T3SU (0)", "Bottom", bottom, a_rear, 6.4, {"tail": "Switcher/T3SU (1)/T3SU", "playerHere": True}),
        car("T3SU", "T3SU (1)", "Bottom", bottom, b_rear, 6.4, {"head": "Switcher/T3SU (0)/T3SU", "slave": True}),
        car("LMLVS", "LMLVS (2)", "Bottom", bottom, 240.0, 6.8, bot("1"), extra_bogies=section),
        car("ZiU-9", "ZiU-9 (3)", "RoadSouth", ROADS["RoadSouth"], 60.0, 6.0, bot("3"), root="Roads"),
        # Two for the passing loop close behind each other: the second waits at its signal.
        car("T3SU", "T3SU (4)", "East", S["East"], 150.0, 6.4, bot("2")),
        car("T3SU", "T3SU (5)", "NorthEast", S["NorthEast"], 20.0, 6.4, bot("2")),
        car("LMLVS", "LMLVS (6)", "West", S["West"], 70.0, 6.8, bot("1"), extra_bogies=section),
        # Two waiting at the crossing's first red, clear of the stop behind them.
        car("T3SU", "T3SU (7)", "Bottom", bottom, 202.0, 6.4, bot("1")),
        car("T3SU", "T3SU (8)", "Bottom", bottom, 186.0, 6.4, bot("2")),
        car("T3SU", "T3SU (9)", "Depot", S["Depot"], 20.0, 6.4, {"AI": True, "route": ""}),
        car("ZiU-9", "ZiU-9 (10)", "RoadNorth", ROADS["RoadNorth"], 60.0, 6.0, bot("3"), root="Roads"),
    ])


# The routes menu's list: route name and the key of its description.
ROUTES = [("1", "описаниемаршрутакольцо1"), ("2", "описаниемаршрутакольцо2"), ("3", "описаниемаршрутакольцо3")]


def main():
    write_shared_assets()
    write_traffic_assets()
    write_stop_assets()
    write_fleet_assets()
    # New vehicles start on the straight after the passing loop rejoins the main line
    # (no car of the map starts there), trolleybuses on the north side of the road loop.
    fleet_objects, fleet_windows = fleet_interface("FirstMap", ("NorthWest", SEGMENTS["NorthWest"], 55.0),
                                                   ("RoadNorth", ROADS["RoadNorth"], 150.0), ROUTES)
    bounds = map_picture("textures/maps/FirstMap.png", SEGMENTS.values(),
                         list(ROADS.values()) + list(CROSS_ROADS.values()), bounds=(-240, -130, 240, 130),
                         metres_per_pixel=1.0)
    picture = "textures/maps/FirstMap.png"
    scene = {
        "name": "FirstMap",
        "comment": "Generated by scripts/make_first_map.py; edit the script, not this file.",
        "objects": environment() + [
            track_objects(SEGMENTS), road_objects(ROADS), switch_objects(),
            poles_and_wires(SEGMENTS, left_side=("NorthLoop",)), trolley_wires(ROADS),
        ] + forest(list(SEGMENTS.values()) + list(ROADS.values()) + list(CROSS_ROADS.values()), 90, (-330, 330),
                   (-170, 170)) + first_map_traffic() + [
            first_map_fleet(), driving_interface(extra=[fleet_windows]), gauges(), pause_menu(picture, bounds), fade(),
        ] + language_objects() + [map_properties(), stop_objects(SEGMENTS, STOPS),
                                     stop_objects(ROADS, ROAD_STOPS, seed=22, root="RoadStops", pole_offset=4.6,
                                                  first=len(STOPS) + 1)] + stops_interface() +
        camera_objects() + fleet_objects,
    }
    out = write_json("scenes/FirstMap.json", scene)
    total = sum(len(p) for p in SEGMENTS.values())
    print(f"wrote {out}: {len(SEGMENTS)} segments, {total} track points")


if __name__ == "__main__":
    sys.exit(main())
