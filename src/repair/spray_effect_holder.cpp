#include "repair/spray_effect_holder.h"

// The holder has no behaviour; this unit keeps one source file per component.
