#pragma once
// The two objects that live for the whole run: the sound player and the ads object. The workshop
// controller instantiates each once, at its first start, and they keep themselves across scene
// loads. The templates are made once per process.

#include "platform/core/scene.h"

namespace content {

// An object with the sound player and one audio source per sound, each holding a kit clip. The
// background music loops and starts by itself when the object wakes.
const fb::TemplateRef& musicTemplate();
// An object with the ad manager.
const fb::TemplateRef& adsTemplate();

}  // namespace content
