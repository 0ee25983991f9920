#pragma once
// What a game component usually needs: objects and components, field declarations,
// time and timed tasks, input, physics, the log and the world's lookups.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Task.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
