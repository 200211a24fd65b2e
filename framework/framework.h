// The application framework, all of it: what a program written on it includes.
#pragma once

#include "application.h"
#include "drawing.h"
#include "frame_window.h"
#include "message_map.h"
#include "object.h"
#include "types.h"
#include "window.h"
