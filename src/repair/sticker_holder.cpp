/*
 * Defines the shared `instance`, null until a holder's start step runs.
 */
#include "repair/sticker_holder.h"

namespace fixbench {

fb::Ref<StickerHolder> StickerHolder::instance;

}  // namespace fixbench
