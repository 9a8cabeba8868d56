#include "repair/SprayParticle.h"

// The holder has no behaviour; this unit keeps one source file per component.
