#include "repair/screw.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/tween/fluent.h"
#include "repair/IndicatorHandler.h"
#include "repair/Movement.h"
#include "repair/Screw_collect_manager.h"
#include "workshop/AnimationsHandler.h"
#include "game/camera_mover.h"
#include "workshop/GameManager.h"
#include "game/run_state.h"
#include "game/sound_player.h"

namespace fixbench {

namespace tw = fb::tw;
using fb::SceneObject;
using fb::Vec3;

namespace {

constexpr int kComponentScrews = 4;

void setBoxEnabled(SceneObject* o, bool on) {
    if (auto* c = o ? o->getComponent<fb::BoxCollider>() : nullptr) c->setEnabled(on);
}

void setActive(const fb::Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

SceneObject* lastChildOf(SceneObject* o) {
    return o && o->childCount() > 0 ? o->child(o->childCount() - 1) : nullptr;
}

Screw_collect_manager* screwBox() {
    return Screw_collect_manager::get();
}

}  // namespace

void screw::start() {
    camera = fb::Camera::main();
    if (camera) GM = camera->object().getComponent<GameManager>();
    mRenderer = object().getComponent<fb::MeshRenderer>();
    bColider = object().getComponent<fb::BoxCollider>();
    childo = object().child(0);
    child1 = object().child(1);
    SceneObject* parent = object().parent();
    SceneObject* grandparent = parent ? parent->parent() : nullptr;
    animHandler = grandparent ? grandparent->getComponent<AnimationsHandler>() : nullptr;
    if (bColider) bColider->setEnabled(false);

    fb::Ref<screw> self(this);
    if (isOpen) {
        // A new component's screw: it arrives from the box, hidden until the flight is over.
        isScrewRemoving = true;
        if (mRenderer) mRenderer->setEnabled(false);
        ADD_REMOVE_SCREW_MANAGER(RunState::componentScrewsIn, false);
        tw::sequence()
            .appendInterval(1.0f)
            .appendCallback([self] {
                if (screw* s = self.get()) {
                    s->isScrewRemoving = false;
                    s->show();
                }
            })
            .link(*this);
        return;
    }
    isScrewRemoving = false;
    tw::sequence()
        .appendInterval(0.5f)
        .appendCallback([self] {
            if (screw* s = self.get()) s->show();
        })
        .link(*this);
}

void screw::show() {
    if (mRenderer) mRenderer->setEnabled(true);
    setActive(childo, true);
    setActive(child1, true);
}

void screw::onEnable() {
    pressSeen_ = false;
}

void screw::update() {
    fb::Input& input = engine().input();
    if (input.pointerDown()) {
        startTouchPosition = input.pointerPosition();
        pressSeen_ = true;
    } else if (input.pointerUp()) {
        endTouchPosition = input.pointerPosition();
        // A release whose press came before this screw was listening has no start of its own.
        if (!pressSeen_) return;
        pressSeen_ = false;
        HandleSwipe();
    }
}

void screw::HandleSwipe() {
    if ((GM && GM->isReportOpen) || isScrewRemoving || RunState::settingsPopupOpen) return;
    fb::Vec2 d = endTouchPosition - startTouchPosition;
    if (!(std::fabs(d.x) > std::fabs(d.y))) return;
    if (d.x < 0 && isOpen)
        ScrewAction(false);
    else if (d.x > 0 && !isOpen)
        ScrewAction(true);
}

void screw::ScrewAction(bool open) {
    isScrewRemoving = true;
    playSound(Sound::Screw);
    setActive(child1, false);
    fb::Ref<screw> self(this);
    const Vec3 turn = open ? screwRotation : -screwRotation;
    tw::localRotate(object(), turn, animationDuration, fb::RotateMode::AddLocal);
    tw::localMove(object(), open ? screwMovePos : screwBackMovePos, animationDuration)
        .onComplete([self, open] {
            screw* s = self.get();
            if (!s) return;
            s->isOpen = open;
            if (open)
                s->ScrewMoved();
            else
                s->ScrewMovedBack();
        });
}

void screw::ScrewMoved() {
    if (object().compareTag("Cover")) {
        engine().tweens().pauseTarget(object(), true, fb::FaceFilter::Fluent);
        setActive(childo, false);
        Removed();
    } else {
        CompScrew_Removed();
    }
}

void screw::ScrewMovedBack() {
    setActive(childo, false);
    if (object().compareTag("Cover"))
        Added();
    else
        CompScrews_Added();
}

void screw::ADD_REMOVE_SCREW_MANAGER(int indx, bool add) {
    Screw_collect_manager* box = screwBox();
    if (!box) return;
    if (add)
        box->AddScrewToBox(indx - 1, object().position());
    else
        box->RemoveScrewFromBox(3 - indx, object().position());
}

void screw::_MoveCamera() {
    if (auto* cams = CameraMover::instance.get()) cams->moveToPose(1);
}

// --- cover screws

void screw::Removed() {
    RunState::coverScrewsOut += 1;
    if (RunState::coverScrewsOut % 2 == 1) {
        SceneObject* parent = object().parent();
        if (SceneObject* sibling = parent ? parent->child(1) : nullptr) {
            setBoxEnabled(sibling, true);
            if (auto* s = sibling->getComponent<screw>()) s->setEnabled(true);
            if (SceneObject* swipeHint = sibling->child(1)) swipeHint->setActive(true);
        }
        object().setActive(false);
        isScrewRemoving = false;
        return;
    }
    if (mRenderer) mRenderer->setEnabled(false);
    _MoveCamera();
    invoke(&screw::colliderOn, 2.0f, "colliderOn");
    if (GM) GM->toolsAnimStart(5);
}

void screw::colliderOn() {
    // Ready, hidden, for the screwing back in.
    show();
    object().setActive(false);
    isScrewRemoving = false;
}

void screw::Added() {
    RunState::coverScrewsIn += 1;
    if (RunState::coverScrewsIn % 2 == 1) {
        SceneObject* parent = object().parent();
        if (SceneObject* sibling = parent ? parent->child(1) : nullptr) sibling->setActive(true);
        if (bColider) bColider->setEnabled(false);
        isScrewRemoving = false;
        setEnabled(false);
        return;
    }
    invoke(&screw::FinalPos, 0.3f, "FinalPos");
    if (bColider) bColider->setEnabled(false);
}

void screw::FinalPos() {
    if (fb::Camera* cam = fb::Camera::main()) tw::kill(cam->object());
    if (GM) {
        setActive(GM->settingPanel, false);
        setActive(GM->SettinBtn, false);
    }
    AnimationsHandler* anim = animHandler ? animHandler.get() : AnimationsHandler::instance.get();
    if (anim) anim->screwLevelEndAnimation();
    if (GM) GM->openMobilePnl();
}

// --- component screws

void screw::CompScrew_Removed() {
    RunState::componentScrewsOut += 1;
    const int removed = RunState::componentScrewsOut;
    ADD_REMOVE_SCREW_MANAGER(removed, true);
    if (removed % kComponentScrews != 0) {
        object().setActive(false);
        isScrewRemoving = false;
        fb::Ref<SceneObject> parent(object().parent());
        tw::sequence()
            .appendInterval(0.5f)
            .appendCallback([parent, removed] {
                SceneObject* p = parent.get();
                SceneObject* next = p ? p->child(removed) : nullptr;
                if (!next) return;
                setBoxEnabled(next, true);
                if (auto* s = next->getComponent<screw>()) s->setEnabled(true);
            })
            .link(*this);
        return;
    }
    RunState::componentScrewsOut = 0;
    setActive(childo, false);
    if (mRenderer) mRenderer->setEnabled(false);
    _MoveCamera();
    if (Screw_collect_manager* box = screwBox()) box->CloseBoxAnimation();
    invoke(&screw::afterCompScrews, 1.0f, "afterCompScrews");
}

void screw::afterCompScrews() {
    if (SceneObject* part = object().parent()) {
        setBoxEnabled(part, true);
        if (auto* m = part->getComponent<Movement>()) m->setEnabled(true);
        if (auto* h = IndicatorHandler::instance.get()) h->componentRemoval(part->position());
    }
    if (mRenderer) mRenderer->setEnabled(true);
    object().setActive(false);
    isScrewRemoving = false;
}

void screw::CompScrews_Added() {
    RunState::componentScrewsIn += 1;
    const int added = RunState::componentScrewsIn;
    if (added % kComponentScrews != 0) {
        SceneObject* parent = object().parent();
        if (SceneObject* next = parent ? parent->child(added) : nullptr) next->setActive(true);
        if (bColider) bColider->setEnabled(false);
        isScrewRemoving = false;
        setEnabled(false);
        return;
    }
    if (Screw_collect_manager* box = screwBox()) box->CloseBoxAnimation();
    RunState::componentScrewsIn = 0;
    _MoveCamera();
    if (bColider) bColider->setEnabled(false);
    if (Movement* m = Movement::current.get())
        if (SceneObject* target = lastChildOf(m->newComponentPos.get())) target->setActive(true);
    SceneObject* phone = GM && GM->Player ? GM->Player.get() : &object().root();
    if (SceneObject* sheet = phone->child(12)) {
        if (auto* h = IndicatorHandler::instance.get()) h->putCoverBack(sheet->position());
        sheet->setActive(true);
    }
    setEnabled(false);
    isScrewRemoving = false;
}

}  // namespace fixbench
