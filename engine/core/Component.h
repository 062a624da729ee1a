// Component, GameObject and Transform live together in Object.h; this header is the name most
// modules reach for. Per-frame engine services install their hook with Engine::Install (Engine.h).
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
