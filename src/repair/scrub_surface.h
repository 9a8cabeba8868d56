#pragma once
// A scrubbing tool of the cleaning job. The tool sequence enables it when the tool is called in;
// the scrubbing itself is not built yet.

#include "platform/core/component.h"

namespace fixbench {

class ScrubSurface : public fb::Component {};

}  // namespace fixbench
