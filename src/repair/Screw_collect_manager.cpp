#include "repair/Screw_collect_manager.h"

#include <cstdio>

#include "platform/core/engine.h"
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

fb::Ref<Screw_collect_manager> Screw_collect_manager::instance;

namespace {
constexpr float kPlaceRest = 50.0f;     // a place before it has ever held a screw
constexpr float kPlaceFilled = 0.0f;    // a place holding a screw
constexpr float kPlaceEmptied = 71.0f;  // a place whose screw has gone back
constexpr float kBoxShown = 0.0f;
constexpr float kBoxGone = 1000.0f;     // leaves to the right...
constexpr float kBoxParked = -1000.0f;  // ...and waits on the left for the next opening
}  // namespace

void Screw_collect_manager::awake() {
    // Callers reach the box through `instance` from their own first frame on, so it is set at
    // creation; a box of an unloaded scene reads as null and gives way.
    if (!instance) instance = this;
}

void Screw_collect_manager::start() {
    prepare();
}

void Screw_collect_manager::prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (!instance) instance = this;
    worldCamera = fb::Camera::main();
    for (auto& place : screw_Box)
        if (place) place->anchoredPosition.y = kPlaceRest;
}

Screw_collect_manager* Screw_collect_manager::get() {
    if (Screw_collect_manager* box = instance.get()) return box;
    fb::Engine* e = fb::Engine::currentOrNull();
    Screw_collect_manager* found = e ? e->findObjectOfType<Screw_collect_manager>(true) : nullptr;
    if (found) {
        instance = found;
        found->prepare();
    }
    return found;
}

void Screw_collect_manager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

fb::RectTransform* Screw_collect_manager::place(int index) const {
    if (index < 0 || size_t(index) >= screw_Box.size() || !screw_Box[size_t(index)]) {
        std::fprintf(stderr, "screw box: no place %d (the box has %zu)\n", index, screw_Box.size());
        return nullptr;
    }
    return screw_Box[size_t(index)].get();
}

Vec2 Screw_collect_manager::ConvertWorldToScreenPoint(Vec3 worldPosition) const {
    fb::Camera* cam = worldCamera ? worldCamera.get() : fb::Camera::main();
    if (!cam) return {0, 0};
    Vec3 s = cam->worldToScreenPoint(worldPosition);
    return {s.x, s.y};
}

void Screw_collect_manager::AddScrewToBox(int index, Vec3 worldPosition) {
    prepare();
    fb::RectTransform* target = place(index);
    if (!target) return;
    Vec2 from = ConvertWorldToScreenPoint(worldPosition);
    Vec3 to = target->object().position();
    PlayScrewAnimation(from, {to.x, to.y});
    fb::Ref<Screw_collect_manager> self(this);
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get()) box->ActivateScrewBox(index);
        })
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index))
                    box->PlayParticleEffect(box->P1, p->object().position());
        })
        .link(*this);
}

void Screw_collect_manager::RemoveScrewFromBox(int index, Vec3 worldPosition) {
    prepare();
    if (!place(index)) return;
    Vec2 to = ConvertWorldToScreenPoint(worldPosition);
    DeactivateScrewBox(index);
    fb::Ref<Screw_collect_manager> self(this);
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self, index, to] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index)) {
                    Vec3 from = p->object().position();
                    box->PlayScrewAnimation({from.x, from.y}, to);
                }
        })
        .appendInterval(0.5f)
        .appendCallback([self, index] {
            if (auto* box = self.get())
                if (fb::RectTransform* p = box->place(index))
                    box->PlayParticleEffect(box->P2, p->object().position());
        })
        .link(*this);
}

void Screw_collect_manager::PlayScrewAnimation(Vec2 start, Vec2 end) {
    SceneObject* image = screwAnimObj.get();
    if (!image) return;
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

void Screw_collect_manager::ActivateScrewBox(int index) {
    fb::RectTransform* p = place(index);
    if (!p) return;
    // A place filled again while it is still being emptied must not be hidden by that emptying.
    tw::kill(*p);
    SceneObject* cover = p->object().child(0);
    if (cover) tw::kill(*cover);
    p->object().setActive(true);
    tw::anchorPosY(*p, kPlaceFilled, 0.5f);
    if (cover) tw::scale(*cover, 0.0f, 0.5f).ease(Ease::OutQuad);
}

void Screw_collect_manager::DeactivateScrewBox(int index) {
    fb::RectTransform* p = place(index);
    if (!p) return;
    tw::kill(*p);
    SceneObject* cover = p->object().child(0);
    if (cover) tw::kill(*cover);
    fb::Ref<SceneObject> emptied(&p->object());
    tw::anchorPosY(*p, kPlaceEmptied, 0.5f).onComplete([emptied] {
        if (SceneObject* o = emptied.get()) o->setActive(false);
    });
    if (cover) tw::scale(*cover, 1.0f, 0.3f).ease(Ease::InQuad);
}

void Screw_collect_manager::OpenBoxAnimation() {
    prepare();
    fb::RectTransform* box = _Box.get();
    if (!box) return;
    // The newest request wins: a closing still under way must not hide the box it now opens.
    tw::kill(*box);
    box->object().setActive(true);
    tw::anchorPosX(*box, kBoxShown, 1.0f).delay(0.5f);
}

void Screw_collect_manager::CloseBoxAnimation() {
    prepare();
    fb::RectTransform* box = _Box.get();
    if (!box) return;
    tw::kill(*box);
    fb::Ref<fb::RectTransform> panel(box);
    tw::anchorPosX(*box, kBoxGone, 1.0f).delay(0.5f).onComplete([panel] {
        fb::RectTransform* b = panel.get();
        if (!b) return;
        b->object().setActive(false);
        tw::anchorPosX(*b, kBoxParked, 0.01f);
    });
}

void Screw_collect_manager::PlayParticleEffect(const fb::Ref<fb::ParticleSystem>& particleSystem,
                                               Vec3 position) {
    fb::ParticleSystem* ps = particleSystem.get();
    if (!ps) return;
    SceneObject& holder = ps->object().parent() ? *ps->object().parent() : ps->object();
    holder.setPosition(position);
    ps->play();
}

}  // namespace fixbench
