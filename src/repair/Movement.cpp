#include "repair/Movement.h"

namespace fixbench {

fb::Ref<Movement> Movement::current;

}  // namespace fixbench
