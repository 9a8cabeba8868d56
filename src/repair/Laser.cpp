#include "repair/Laser.h"

namespace fixbench {

fb::Ref<Laser> Laser::instance;

}  // namespace fixbench
