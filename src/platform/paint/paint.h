#pragma once
// The engine's painting pieces in one include, as the game uses them: paint on a mesh from a spray
// brush (with strokes that can dry away), a scratch-off layer on a sprite, and the colour-picker
// dialog with its hue and saturation-value fields.

#include "platform/paint/color_field.h"
#include "platform/paint/color_picker.h"
#include "platform/paint/gradual_fade.h"
#include "platform/paint/paint_brush.h"
#include "platform/paint/paintable_surface.h"
#include "platform/paint/scratch_surface.h"
