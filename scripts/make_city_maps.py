#!/usr/bin/env python3
"""Writes assets/scenes/CityMap.json and WinterMap.json (and their pictures): the city,
in summer and under snow.

The tram network, driven anticlockwise seen from above, 2.6 km of track:
- the outer loop around the city (route 1): the west side, the south avenue, the east
  side, the north avenue;
- a cross street through the middle (route 2): it leaves the south avenue to the left
  at Split_Cross and joins the north avenue again, so route 2 makes the western half
  of the loop;
- the depot loop on the east side: Split_Depot sends a car to the right through the
  depot hall and back onto the main line (cars without a listed route take it with
  the right blinker on).
The trolleybus roads inside the eastern half: a loop under a two-wire line (route 10)
with a shortcut along the middle street (route 11), parting at Split_RoadMid.

Traffic: every car but the player's is driven by its bot (a car without a route, parked
in the depot hall, stands with its hazard lights on); a street crosses the south avenue
at a traffic light, blinker zones before the splits show where routed bots turn, and
route lines (with the "Markers" setting) show where the player's route goes.

The winter map is the same city under snow: snow on the ground and the trees, a low
pale sun, closer fog, and MapProperties.isWinterMap, which the snowfall and the
trees' winter textures follow. Both have the cameras of every map (camera_objects:
touch orbit, free camera, mirrors, the snow emitter that only a winter map keeps).

Run from the repository root after changing the layout: python3 scripts/make_city_maps.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import (arc, buildings, camera_objects, car, chain, converging_switch, depot_hall, diverging_switch,  # noqa: E402
                     driving_interface, environment, fade, fleet, forest, gauges, language_objects, length_of,
                     map_picture, map_properties, obj, pause_menu, poles_and_wires, road_objects, side_loop,
                     straight, track_objects, trolley_wires, write_json, write_shared_assets)
from zelvgen import (blinker_zone, point_at, road_crossing_light, route_display, write_traffic_assets)  # noqa: E402
from stopgen import stop_objects, stops_interface, write_stop_assets  # noqa: E402
from fleetgen import fleet as fleet_interface, write_fleet_assets  # noqa: E402

HX, HZ, R = 350.0, 180.0, 45.0   # the outer loop: half width, half depth, corner radius
CROSS_X, CR = -40.0, 30.0        # the cross street and its corner radius
SPLIT_X = CROSS_X - CR           # where the cross street leaves the south avenue
DEPOT_FROM, DEPOT_TO, DEPOT_OFFSET = -100.0, 100.0, 26.0

SEGMENTS = {
    "West": chain(arc((-HX + R, HZ - R), R, 90, 180), straight((-HX, HZ - R), (-HX, -HZ + R)),
                  arc((-HX + R, -HZ + R), R, 180, 270)),
    "SouthWest": straight((-HX + R, -HZ), (SPLIT_X, -HZ)),
    "SouthEast": chain(straight((SPLIT_X, -HZ), (HX - R, -HZ)), arc((HX - R, -HZ + R), R, -90, 0)),
    "EastSouth": straight((HX, -HZ + R), (HX, DEPOT_FROM)),
    "EastMain": straight((HX, DEPOT_FROM), (HX, DEPOT_TO)),
    "Depot": side_loop((HX, DEPOT_FROM), (HX, DEPOT_TO), DEPOT_OFFSET, ease=0.25),
    "EastNorth": chain(straight((HX, DEPOT_TO), (HX, HZ - R)), arc((HX - R, HZ - R), R, 0, 90)),
    "NorthEast": straight((HX - R, HZ), (SPLIT_X, HZ)),
    "NorthWest": straight((SPLIT_X, HZ), (-HX + R, HZ)),
    "Cross": chain(arc((SPLIT_X, -HZ + CR), CR, -90, 0), straight((CROSS_X, -HZ + CR), (CROSS_X, HZ - CR)),
                   arc((SPLIT_X, HZ - CR), CR, 0, 90)),
}
NEXT = {"West": "SouthWest", "SouthEast": "EastSouth", "EastMain": "EastNorth", "Depot": "EastNorth",
        "EastNorth": "NorthEast", "NorthEast": "NorthWest", "Cross": "NorthWest", "NorthWest": "West"}
SPLITS = [
    # name, segment it ends, left, right, routes to the left, routes to the right
    ("Split_Cross", "SouthWest", "Cross", "SouthEast", ["2"], ["1"]),
    ("Split_Depot", "EastSouth", "EastMain", "Depot", ["1", "2"], []),
]

RX0, RX1, RZ, RR = 40.0, 300.0, 120.0, 20.0  # the trolleybus loop
ROADS = {
    "RoadSouth": chain(arc((RX0 + RR, -RZ + RR), RR, 180, 270), straight((RX0 + RR, -RZ), (RX1 - RR, -RZ)),
                       arc((RX1 - RR, -RZ + RR), RR, 270, 360)),
    "RoadEastSouth": straight((RX1, -RZ + RR), (RX1, -RR)),
    "RoadEastNorth": chain(straight((RX1, -RR), (RX1, RZ - RR)), arc((RX1 - RR, RZ - RR), RR, 0, 90)),
    "RoadNorth": chain(straight((RX1 - RR, RZ), (RX0 + RR, RZ)), arc((RX0 + RR, RZ - RR), RR, 90, 180)),
    "RoadWestNorth": straight((RX0, RZ - RR), (RX0, -RR)),
    "RoadWestSouth": straight((RX0, -RR), (RX0, -RZ + RR)),
    "RoadMid": chain(arc((RX1 - RR, -RR), RR, 0, 90), straight((RX1 - RR, 0), (RX0 + RR, 0)),
                     arc((RX0 + RR, -RR), RR, 90, 180)),
}
ROAD_NEXT = {"RoadSouth": "RoadEastSouth", "RoadEastNorth": "RoadNorth", "RoadNorth": "RoadWestNorth",
             "RoadWestNorth": "RoadWestSouth", "RoadMid": "RoadWestSouth", "RoadWestSouth": "RoadSouth"}
ROAD_SPLITS = [("Split_RoadMid", "RoadEastSouth", "RoadMid", "RoadEastNorth", ["11"], ["10"])]

# A street crosses the south avenue between its stop and the east corner (between two
# wire poles), from the south edge of the city up to the trolleybus road.
CROSSING_X = 266.0
CROSS_ROADS = {"Crossing": straight((CROSSING_X, -HZ - 100.0), (CROSSING_X, -RZ - 3.0))}
# The routes as the cars run them (the tram routes closed where they began).
ROUTE_SEGMENTS = {
    "1": ["West", "SouthWest", "SouthEast", "EastSouth", "EastMain", "EastNorth", "NorthEast", "NorthWest"],
    "2": ["West", "SouthWest", "Cross", "NorthWest"],
}
ROAD_ROUTES = {
    "10": ["RoadSouth", "RoadEastSouth", "RoadEastNorth", "RoadNorth", "RoadWestNorth", "RoadWestSouth"],
    "11": ["RoadSouth", "RoadEastSouth", "RoadMid", "RoadWestSouth"],
}

# Platform heads (segment, metres along it) on straights, clear of where the cars start,
# of the switches and of the depot; the road stops' shelters clear of the span poles.
STOPS = [("SouthWest", 100.0), ("SouthEast", 200.0), ("NorthEast", 250.0), ("NorthWest", 120.0),
         ("West", 220.0), ("Cross", 150.0)]
ROAD_STOPS = [("RoadSouth", 170.0), ("RoadNorth", 160.0)]

# City blocks: x0, z0, x1, z1, fewest and most storeys.
BLOCKS = [
    (-330, -160, -70, 160, 3, 9),     # the western half, inside the loop
    (-20, -160, 330, -135, 2, 5),     # along the south avenue, inside
    (-20, 140, 330, 165, 2, 5),       # along the north avenue, inside
    (-420, -260, 420, -200, 4, 12),   # outside the loop: south
    (-420, 200, 420, 260, 4, 12),     # north
    (-440, -200, -375, 200, 3, 8),    # west
]


def switches():
    objs = [converging_switch(seg, SEGMENTS[seg], nxt) for seg, nxt in NEXT.items()]
    objs += [converging_switch(seg, ROADS[seg], nxt, root="Roads") for seg, nxt in ROAD_NEXT.items()]
    for name, seg, left, right, to_left, to_right in SPLITS:
        objs.append(diverging_switch(name, SEGMENTS[seg], left, right, to_left, to_right))
    for name, seg, left, right, to_left, to_right in ROAD_SPLITS:
        objs.append(diverging_switch(name, ROADS[seg], left, right, to_left, to_right, root="Roads"))
    return obj("Switches", children=objs)


def city_traffic():
    """The crossing of the south avenue (X: the street; Z: the track, eastbound) with its
    traffic light, the blinker zones round both splits, and the route lines."""
    zb = -HZ
    crossing = road_crossing_light(CROSSING_X, zb, x_time=20, z_time=12)

    def along(segment, s):
        (x, z), yaw = point_at(SEGMENTS[segment], s)
        return (x, 2.0, z), yaw

    def zone(name, segment, s, **kw):
        position, yaw = along(segment, s)
        return blinker_zone(name, position, yaw, **kw)
    south_west, east_south = SEGMENTS["SouthWest"], SEGMENTS["EastSouth"]
    zones = [
        zone("BlinkersBeforeCross", "SouthWest", length_of(south_west) - 30.0, to_left=["2"], to_right=["1"]),
        zone("BlinkersOffCross", "Cross", 60.0, to_disable=True),
        zone("BlinkersOffSouth", "SouthEast", 40.0, to_disable=True),
        zone("BlinkersBeforeDepot", "EastSouth", length_of(east_south) - 15.0, to_left=["1", "2"]),
        zone("BlinkersOffMain", "EastMain", 30.0, to_disable=True),
        zone("BlinkersOffDepot", "Depot", 30.0, to_disable=True),
    ]
    routes = {name: [SEGMENTS[n] for n in names] + [SEGMENTS[names[0]][:1]] for name, names in ROUTE_SEGMENTS.items()}
    routes.update({name: [ROADS[n] for n in names] + [ROADS[names[0]][:1]] for name, names in ROAD_ROUTES.items()})
    return [obj("Traffic", children=[crossing] + zones), road_objects(CROSS_ROADS, root="CrossRoads")] + \
        route_display(routes)


def city_fleet(winter):
    # T3SU: a coupler's length (0.9 m between bodies) behind the car in front, as on the ring.
    gap = 3.8 + 0.9 + 10.2
    se, ne, west, depot = SEGMENTS["SouthEast"], SEGMENTS["NorthEast"], SEGMENTS["West"], SEGMENTS["Depot"]

    def bot(route):
        # Driven by its bot; the empty route: it stands with its hazard lights on.
        return {"AI": True, "route": route}
    cars = [
        car("T3SU", "T3SU (0)", "SouthEast", se, 120.0, 6.4,
            {"tail": "Switcher/T3SU (1)/T3SU", "playerHere": True, "route": "1"}),
        car("T3SU", "T3SU (1)", "SouthEast", se, 120.0 - gap, 6.4,
            {"head": "Switcher/T3SU (0)/T3SU", "slave": True, "route": "1"}),
        car("LMLVS", "LMLVS (2)", "NorthEast", ne, 150.0, 6.8, bot("2"), extra_bogies=[("SectionBogie", -11.6)]),
        car("T3SU", "T3SU (3)", "West", west, 140.0, 6.4, bot("1")),
        # Parked at the back of the depot hall, waiting for a driver; new cars start in
        # front of it (SPAWN_DEPOT). Not on the winter map (below).
        car("T3SU", "T3SU (4)", "Depot", depot, 69.0, 6.4, bot("")),
        car("ZiU-9", "ZiU-9 (5)", "RoadSouth", ROADS["RoadSouth"], 80.0, 6.0, bot("10"), root="Roads"),
        car("ZiU-9", "ZiU-9 (6)", "RoadNorth", ROADS["RoadNorth"], 60.0, 6.0, bot("11"), root="Roads"),
        car("T3SU", "T3SU (7)", "Cross", SEGMENTS["Cross"], 60.0, 6.4, bot("2")),
        car("T3SU", "T3SU (8)", "NorthEast", ne, 40.0, 6.4, bot("1")),
        car("T3SU", "T3SU (9)", "SouthEast", se, 250.0, 6.4, bot("1")),
    ]
    if winter:
        # Fewer cars out in the snow: one T3SU less, and the LMLVS stays in the depot hall,
        # parked at its back in the T3SU's place. Parked ahead of the spawn place it stood
        # in the way out of every new car, which queued behind it for good.
        cars.pop()
        cars[2] = car("LMLVS", "LMLVS (2)", "Depot", depot, 72.0, 6.8, bot(""),
                      extra_bogies=[("SectionBogie", -11.6)])
        del cars[4]
    return fleet(cars)


# New trams start in the depot hall, on its straight, with room behind for a train of
# three in front of the car parked at the back (the T3SU, in winter the longer LMLVS),
# and the way ahead out of the hall onto the east side free; trolleybuses on the north
# road, past its stop.
SPAWN_DEPOT = ("Depot", SEGMENTS["Depot"], 124.0)
SPAWN_ROAD = ("RoadNorth", ROADS["RoadNorth"], 205.0)
ROUTES = [("1", "описаниемаршрутагород1"), ("2", "описаниемаршрутагород2"), ("10", "описаниемаршрутагород10"),
          ("11", "описаниемаршрутагород11")]


def build(name, winter):
    chains = list(SEGMENTS.values()) + list(ROADS.values()) + list(CROSS_ROADS.values())
    depot = SEGMENTS["Depot"]
    mid = depot[len(depot) // 2]
    houses, rects = buildings(chains, BLOCKS, seed=31 if winter else 9)
    hall = (mid[0] - 8, mid[1] - 42, mid[0] + 8, mid[1] + 42)
    picture = f"textures/maps/{name}.png"
    fleet_objects, fleet_windows = fleet_interface(name, SPAWN_DEPOT, SPAWN_ROAD, ROUTES)
    bounds = map_picture(picture, SEGMENTS.values(), list(ROADS.values()) + list(CROSS_ROADS.values()), bounds=(-460, -280, 460, 280),
                         winter=winter, metres_per_pixel=1.5, blocks=rects + [hall])
    scene = {
        "name": name,
        "comment": "Generated by scripts/make_city_maps.py; edit the script, not this file.",
        "objects": environment(ground_size=(1100, 700),
                               ground_material="materials/Snow.json" if winter else "materials/Grass.json",
                               winter=winter) + [
            track_objects(SEGMENTS), road_objects(ROADS), switches(),
            poles_and_wires(SEGMENTS, no_poles=("Depot",)), trolley_wires(ROADS, left_side=("RoadMid",)),
            depot_hall(mid, 84.0),
            houses,
        ] + forest(chains, 320, (-520, 520), (-330, 330), seed=17, clearance=11.0, winter=winter,
                 avoid=[b[:4] for b in BLOCKS] + [(mid[0] - 12, mid[1] - 46, mid[0] + 12, mid[1] + 46)]) + [
        ] + city_traffic() + [
            city_fleet(winter), driving_interface(extra=[fleet_windows]), gauges(), pause_menu(picture, bounds), fade(),
        ] + language_objects() + [map_properties(winter), stop_objects(SEGMENTS, STOPS, seed=41),
                                   stop_objects(ROADS, ROAD_STOPS, seed=42, root="RoadStops", pole_offset=4.6,
                                                first=len(STOPS) + 1)] + stops_interface() +
        camera_objects(bounds_min=(-560, 1, -360), bounds_max=(560, 300, 360), position=(0, 60, -330)) +
        fleet_objects,
    }
    out = write_json(f"scenes/{name}.json", scene)
    track = sum(length_of(p) for p in SEGMENTS.values())
    road = sum(length_of(p) for p in ROADS.values())
    print(f"wrote {out}: {len(SEGMENTS)} segments, {track:.0f} m of track, {road:.0f} m of road")


def main():
    write_shared_assets()
    write_traffic_assets()
    write_stop_assets()
    write_fleet_assets()
    build("CityMap", winter=False)
    build("WinterMap", winter=True)


if __name__ == "__main__":
    sys.exit(main())
