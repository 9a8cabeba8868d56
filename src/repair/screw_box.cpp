#include "repair/screw_box.h"

#include "game/contract.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::Ease;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;

fb::Ref<ScrewBox> ScrewBox::instance;

namespace {
constexpr float kPlaceRest = 50.0f;     // a place before it has ever held a screw
constexpr float kPlaceFilled = 0.0f;    // a place holding a screw
constexpr float kPlaceEmptied = 71.0f;  // a place whose screw has gone back
constexpr float kBoxShown = 0.0f;
constexpr float kBoxGone = 1000.0f;     // leaves to the right...
constexpr float kBoxParked = -1000.0f;  // ...and waits on the left for the next opening
}  // namespace

void ScrewBox::awake() {
    // Callers reach the box through `instance` from their own first frame on, so it is set at
    // creation; a box of an unloaded scene reads as null and gives way.
    if (!instance) instance = this;
}

void ScrewBox::start() {
    prepare();
}

void ScrewBox::prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!instance) instance = this;
    camera = fb::Camera::main();
    for (auto& place : places)
        if (place) place->anchoredPosition.y = kPlaceRest;
}

ScrewBox* ScrewBox::find() {
    if (ScrewBox* box = instance.get()) return box;
    fb::Engine* e = fb::Engine::currentOrNull();
    ScrewBox* found = e ? e->findObjectOfType<ScrewBox>(true) : nullptr;
    if (found) {
        instance = found;
        found->prepare();
    }
    return found;
}

void ScrewBox::onDestroy() {
    if (instance.get() == this) instance.reset();
}

fb::RectTransform* ScrewBox::place(int index) const {
    if (index < 0 || size_t(index) >= places.size() || !places[size_t(index)]) {
        fb::logWarning("screw box: no place %d (the box has %zu)", index, places.size());
        return nullptr;
    }
    return places[size_t(index)].get();
}

Vec2 ScrewBox::screenPointOf(Vec3 worldPosition) const {
    fb::Camera* cam = camera ? camera.get() : fb::Camera::main();
    if (!cam) return {0, 0};
    Vec3 s = cam->worldToScreenPoint(worldPosition);
    return {s.x, s.y};
}

void ScrewBox::takeScrew(int index, Vec3 worldPosition) {
    prepare();
    fb::RectTransform* target = place(index);
    if (!target) return;
    Vec2 from = screenPointOf(worldPosition);
    Vec3 to = target->object().position();
    flyScrew(from, {to.x, to.y});
    fb::Ref<ScrewBox> self(this);
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get()) box->fillPlace(index);
        })
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index))
                    box->playEffectAt(box->arriveEffect, p->object().position());
        })
        .link(*this);
}

void ScrewBox::giveScrew(int index, Vec3 worldPosition) {
    prepare();
    if (!place(index)) return;
    Vec2 to = screenPointOf(worldPosition);
    emptyPlace(index);
    fb::Ref<ScrewBox> self(this);
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self, index, to] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index)) {
                    Vec3 from = p->object().position();
                    box->flyScrew({from.x, from.y}, to);
                }
        })
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index))
                    box->playEffectAt(box->leaveEffect, p->object().position());
        })
        .link(*this);
}

void ScrewBox::flyScrew(Vec2 start, Vec2 end) {
    SceneObject* image = flyingScrew.get();
    if (!fb::expect(image, "the screw box's flying screw")) return;
    // One image serves every flight: a new flight takes it over, so the old one's end cannot hide
    // the image in the middle of the new one.
    tw::kill(*image);
    image->setPosition({start.x, start.y, 0});
    image->setActive(true);
    fb::Ref<SceneObject> flying(image);
    tw::move(*image, {end.x, end.y, 0}, 0.5f).onComplete([flying] {
        if (SceneObject* o = flying.get()) o->setActive(false);
    });
}

void ScrewBox::fillPlace(int index) {
    fb::RectTransform* p = place(index);
    if (!p) return;
    // A place filled again while it is still being emptied must not be hidden by that emptying.
    tw::kill(*p);
    SceneObject* cover = p->object().child(ui::kPlaceLid);
    if (cover) tw::kill(*cover);
    p->object().setActive(true);
    tw::anchorPosY(*p, kPlaceFilled, 0.5f);
    if (cover) tw::scale(*cover, 0.0f, 0.5f).ease(Ease::OutQuad);
}

void ScrewBox::emptyPlace(int index) {
    fb::RectTransform* p = place(index);
    if (!p) return;
    tw::kill(*p);
    SceneObject* cover = p->object().child(ui::kPlaceLid);
    if (cover) tw::kill(*cover);
    fb::Ref<SceneObject> emptied(&p->object());
    tw::anchorPosY(*p, kPlaceEmptied, 0.5f).onComplete([emptied] {
        if (SceneObject* o = emptied.get()) o->setActive(false);
    });
    if (cover) tw::scale(*cover, 1.0f, 0.3f).ease(Ease::InQuad);
}

void ScrewBox::open() {
    prepare();
    fb::RectTransform* box = panel.get();
    if (!fb::expect(box, "the screw box panel")) return;
    // The newest request wins: a closing still under way must not hide the box it now opens.
    tw::kill(*box);
    box->object().setActive(true);
    tw::anchorPosX(*box, kBoxShown, 1.0f).delay(0.5f);
}

void ScrewBox::close() {
    prepare();
    fb::RectTransform* box = panel.get();
    if (!fb::expect(box, "the screw box panel")) return;
    tw::kill(*box);
    fb::Ref<fb::RectTransform> panel(box);
    tw::anchorPosX(*box, kBoxGone, 1.0f).delay(0.5f).onComplete([panel] {
        fb::RectTransform* b = panel.get();
        if (!b) return;
        b->object().setActive(false);
        tw::anchorPosX(*b, kBoxParked, 0.01f);
    });
}

void ScrewBox::playEffectAt(const fb::Ref<fb::ParticleSystem>& particleSystem, Vec3 position) {
    fb::ParticleSystem* ps = particleSystem.get();
    if (!ps) return;
    SceneObject& holder = ps->object().parent() ? *ps->object().parent() : ps->object();
    holder.setPosition(position);
    ps->play();
}

}  // namespace fixbench
