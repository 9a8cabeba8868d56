#include "disassembly/tutorial_guide.h"
namespace fixbench {
fb::Ref<TutorialGuide> TutorialGuide::instance;
void TutorialGuide::selectStep() {}
}  // namespace fixbench
