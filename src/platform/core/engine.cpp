/*
 * Runs the game frame by frame and owns its scenes, objects and subsystems. Each frame advances
 * the clocks, then takes input, physics, pointer events, start and update, scheduled work, late
 * update and drawing, and last frees what was destroyed. Components enter and leave the per-frame
 * lists as they become live or stop, leaving holes that are squeezed out later. Destroying marks
 * at once but frees at the end of the frame, so callbacks can still hold the pointers they started
 * with. Scene loads are likewise requests that the frame carries out at its start or end, except
 * loadSceneNow, which loads inside the call.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/pointer_router.h"
#include "platform/physics/physics_world.h"
#include "platform/schedule/main_thread_queue.h"
#include "platform/schedule/scheduler.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui.h"

namespace fb {

namespace {
Engine* gCurrent = nullptr;
// At most this many physics steps per frame, so that a long stall does not snowball.
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

Engine& Engine::current() {
    return *gCurrent;
}
Engine* Engine::currentOrNull() {
    return gCurrent;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight),
      random_(config_.seed) {
    // The engine current until now is remembered and made current again by the destructor, so
    // nested engines must be destroyed in reverse order of creation.
    previous_ = gCurrent;
    gCurrent = this;
    active_ = std::make_unique<Scene>(-1, "");
    active_->live_ = true;
    persistent_ = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
    persistent_->live_ = true;
    scheduler_ = std::make_unique<Scheduler>(time_);
    mainThread_ = std::make_unique<MainThreadQueue>();
    tweens_ = std::make_unique<TweenManager>(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    input_ = std::make_unique<Input>(*this);
    pointer_ = std::make_unique<PointerRouter>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    settings_ = std::make_unique<SettingsStore>(config_.dataDir, config_.settingsSchema);
    services_ = std::make_unique<Services>(*this);
    ui_ = std::make_unique<UiSystem>(*this);
    // Room for a level's objects from the start: components join the per-frame lists and objects
    // are destroyed during play, and that should allocate nothing.
    for (auto* v : {&updates_, &lateUpdates_, &fixedUpdates_}) v->reserve(1024);
    for (auto* v : {&pendingStarts_, &startBatch_, &componentDestroyQueue_}) v->reserve(256);
    destroyQueue_.reserve(256);
    delayedDestroys_.reserve(64);
    endOfFrame_.reserve(16);
    endOfFrameRun_.reserve(16);
}

Engine::~Engine() {
    // Objects go first, with their callbacks, while every subsystem still exists.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        // The list is read afresh on each pass, since callbacks run by freeObject may add or
        // remove roots.
        while (!s->roots_.empty()) {
            SceneObject* r = s->roots_.back().get();
            r->markDead();
            freeObject(r);
        }
    }
    tweens_->clear();
    scheduler_->clear();
    ui_.reset();
    services_.reset();
    settings_.reset();
    audio_.reset();
    pointer_.reset();
    input_.reset();
    physics_.reset();
    tweens_.reset();
    mainThread_.reset();
    scheduler_.reset();
    gCurrent = previous_;
}

// --- scenes

void Engine::registerScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its name and builder, so an index has at most one entry.
    for (auto& e : registry_)
        if (e.index == index) {
            e.name = std::move(name);
            e.builder = std::move(builder);
            return;
        }
    registry_.push_back({index, std::move(name), std::move(builder)});
}

void Engine::loadScene(int index) {
    // Only a request: step 7 of the frame performs it. A later request replaces it, and a pending
    // asynchronous one is overridden too.
    pendingLoad_ = index;
    pendingLoadAsync_ = false;
}

void Engine::loadScene(std::string_view name) {
    for (auto& e : registry_)
        if (e.name == name) return loadScene(e.index);
    logWarning("no scene named '%.*s'", int(name.size()), name.data());
}

void Engine::loadSceneAsync(int index) {
    // A synchronous request already pending wins; it happens sooner.
    if (pendingLoad_ >= 0 && !pendingLoadAsync_) return;
    pendingLoad_ = index;
    pendingLoadAsync_ = true;
    // The frame tests this before it counts itself. Asked during frame 10, the load is due at 11,
    // and the next frame passes with 10 + 1 >= 11.
    pendingLoadFrame_ = time_.frameCount + 1;
}

void Engine::loadSceneAsync(std::string_view name) {
    for (auto& e : registry_)
        if (e.name == name) return loadSceneAsync(e.index);
    logWarning("no scene named '%.*s'", int(name.size()), name.data());
}

void Engine::loadSceneNow(int index) {
    performLoad(index);
}

void Engine::performLoad(int index) {
    // Cleared before any callback or builder runs, so that a load they request stays pending
    // instead of being wiped.
    pendingLoad_ = -1;
    const SceneEntry* entry = nullptr;
    for (auto& e : registry_)
        if (e.index == index) entry = &e;
    // An unknown index leaves the current scene untouched.
    if (!entry) {
        logWarning("no scene with index %d", index);
        return;
    }
    // Unload: every object of the old scene goes, with its callbacks, before the new one is built.
    for (auto& r : active_->roots_) r->markDead();
    while (!active_->roots_.empty()) freeObject(active_->roots_.back().get());
    // Frees what the unload callbacks queued as well, so nothing queued carries over into the new
    // scene.
    flushDestroys();
    compactLists();

    active_ = std::make_unique<Scene>(entry->index, entry->name);
    SceneBuilder builder = entry->builder;  // a builder may register scenes; keep our own copy
    building_ = active_.get();
    builder(*this, *active_);
    building_ = nullptr;
    // The scene goes live only after the builder returns, so that the first callbacks find the
    // whole scene in place.
    active_->live_ = true;
    // Walked by index with the size read each time, because a callback may add roots and move the
    // vector's storage.
    for (size_t i = 0; i < active_->roots_.size(); ++i) active_->roots_[i]->refreshActive();
    ++sceneLoads_;
}

// --- objects

SceneObject& Engine::adopt(std::unique_ptr<SceneObject> owned, SceneObject* parent) {
    SceneObject* o = owned.get();
    // Ownership goes to exactly one list: the parent's children, or the roots of a scene. Here
    // scene_ is set on roots only.
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        o->scene_ = buildTarget();
        o->scene_->roots_.push_back(std::move(owned));
    }
    return *o;
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    SceneObject& o = adopt(std::make_unique<SceneObject>(std::move(name)), parent);
    o.refreshActive();
    return o;
}

SceneObject& Engine::stageClone(const Template& tmpl, SceneObject* parent) {
    // Built staged (no scene, so nothing is active and no callback runs), then attached.
    auto owned = std::make_unique<SceneObject>(tmpl.name());
    tmpl.build(*this, *owned);
    owned->setName(tmpl.name() + "(Clone)");
    SceneObject& o = adopt(std::move(owned), parent);
    o.worldDirty_ = false;
    o.markPoseDirty();
    return o;
}

SceneObject& Engine::instantiate(const Template& tmpl, SceneObject* parent) {
    SceneObject& o = stageClone(tmpl, parent);
    o.refreshActive();
    return o;
}

SceneObject& Engine::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
    SceneObject& o = stageClone(tmpl, parent);
    // Posed before activation, so that the clone's first callbacks see where it stands.
    o.setPosition(position);
    o.setRotation(rotation);
    o.refreshActive();
    return o;
}

void Engine::destroy(SceneObject* object) {
    // An object already marked is not queued twice, and null is ignored.
    if (!object || object->dead_) return;
    object->markDead();
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->dead_) return;
    component->dead_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::destroy(SceneObject* object, float delay) {
    if (!object || object->dead_) return;
    if (delay <= 0) return destroy(object);
    // Due on the scaled clock: 0.5 asked at time 3.0 falls due at 3.5, and a time scale of 0
    // postpones it. Until then the object is not marked and goes on as usual.
    delayedDestroys_.push_back({object, time_.time + double(delay)});
}

void Engine::dontDestroyOnLoad(SceneObject& object) {
    // The whole tree moves, since a child cannot belong to another scene than its root.
    SceneObject& r = object.root();
    if (r.scene_ == persistent_.get() || !r.scene_) return;
    auto owned = r.detach();
    r.scene_ = persistent_.get();
    persistent_->roots_.push_back(std::move(owned));
}

namespace {
SceneObject* findIn(SceneObject* o, std::string_view name, bool byTag) {
    // An inactive or destroyed object hides its whole subtree from the search. Otherwise the
    // object itself is tried before its children, depth first.
    if (!o->activeInHierarchy() || o->destroyed()) return nullptr;
    if (byTag ? o->tag() == name : o->name() == name) return o;
    for (int i = 0; i < o->childCount(); ++i)
        if (auto* f = findIn(o->child(i), name, byTag)) return f;
    return nullptr;
}
void findAllIn(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o->activeInHierarchy() || o->destroyed()) return;
    if (o->tag() == tag) out.push_back(o);
    for (int i = 0; i < o->childCount(); ++i) findAllIn(o->child(i), tag, out);
}
}  // namespace

SceneObject* Engine::find(std::string_view name) const {
    // The active scene is searched first, so its match wins over a persistent object of the same
    // name.
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& r : s->roots_)
            if (auto* f = findIn(r.get(), name, false)) return f;
    return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& r : s->roots_)
            if (auto* f = findIn(r.get(), tag, true)) return f;
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& r : s->roots_) findAllIn(r.get(), tag, out);
    return out;
}

// --- component lists

void Engine::componentBecameLive(Component& c) {
    c.live_ = true;
    if (c.flags_ & kHasUpdate) {
        // The slot is the component's position in the list, which lets componentStoppedLive find
        // it without a search.
        c.updateSlot_ = int32_t(updates_.size());
        updates_.push_back(&c);
    }
    if (c.flags_ & kHasLateUpdate) {
        c.lateSlot_ = int32_t(lateUpdates_.size());
        lateUpdates_.push_back(&c);
    }
    if (c.flags_ & kHasFixedUpdate) {
        c.fixedSlot_ = int32_t(fixedUpdates_.size());
        fixedUpdates_.push_back(&c);
    }
    // The pending flag keeps a component that is disabled and enabled again before its start from
    // being queued twice.
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(&c);
    }
}

void Engine::componentStoppedLive(Component& c) {
    c.live_ = false;
    if (c.updateSlot_ >= 0) {
        // Blanked rather than erased: the frame may be walking this list by index, and erasing
        // would shift later components so that one is skipped.
        updates_[size_t(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        ++holes_;
    }
    if (c.lateSlot_ >= 0) {
        lateUpdates_[size_t(c.lateSlot_)] = nullptr;
        c.lateSlot_ = -1;
        ++holes_;
    }
    if (c.fixedSlot_ >= 0) {
        fixedUpdates_[size_t(c.fixedSlot_)] = nullptr;
        c.fixedSlot_ = -1;
        ++holes_;
    }
}

void Engine::compactLists() {
    if (holes_ == 0) return;
    auto squeeze = [](std::vector<Component*>& list, int32_t Component::*slot) {
        size_t w = 0;
        // Keeps the order and rewrites the slots: A, null, C becomes A, C, and C's slot goes from
        // 2 to 1. Without the rewrite, C's removal would blank the wrong place.
        for (size_t r = 0; r < list.size(); ++r)
            if (Component* c = list[r]) {
                c->*slot = int32_t(w);
                list[w++] = c;
            }
        list.resize(w);
    };
    squeeze(updates_, &Component::updateSlot_);
    squeeze(lateUpdates_, &Component::lateSlot_);
    squeeze(fixedUpdates_, &Component::fixedSlot_);
    holes_ = 0;
}

// --- destroying

void Engine::freeComponent(Component* c) {
    if (c->live_) {
        // Taken off the lists before onDisable, which therefore sees the component as no longer
        // live.
        componentStoppedLive(*c);
        c->onDisable();
    }
    scheduler_->stopAll(c);
    scheduler_->cancelAll(c);
    // A component that never had its awake gets no onDestroy, and the flag keeps a second pass
    // from calling it again.
    if (c->awoken_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        c->onDestroy();
    }
    auto& list = c->owner_->components_;
    // Looked up only now, since the callbacks above may have changed the list. Erasing the entry
    // deletes the component.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::freeObject(SceneObject* o) {
    // Callbacks may free this object themselves; the handle then reads as empty and the function
    // stops before touching it again.
    Ref<SceneObject> guard(o);
    // Disable first (onDisable to what was live, routines stopped), then onDestroy, then free.
    o->activeSelf_ = false;
    o->refreshActive();
    if (!guard) return;
    destroyCallbacks(o);
    if (!guard) return;
    if (o->parent_ || o->scene_) {
        auto owned = o->detach();
        owned.reset();
    }
}

void Engine::destroyCallbacks(SceneObject* o) {
    // Indexed loops, here and over the children, because onDestroy may add to either list. An
    // object's own components are told before those of its children.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        c->dead_ = true;
        if (c->live_) componentStoppedLive(*c);
        scheduler_->cancelAll(c);
        if (c->awoken_ && !c->destroyCalled_) {
            c->destroyCalled_ = true;
            c->onDestroy();
        }
    }
    for (size_t i = 0; i < o->children_.size(); ++i) destroyCallbacks(o->children_[i].get());
}

void Engine::flushDestroys() {
    // Destroy callbacks may destroy more; keep going until nothing is left.
    // The batch being freed is taken out of the queue, so that callbacks (even a nested flush) queue
    // into an empty one; when they queued nothing, the batch's storage goes back to the queue and
    // the next frame's destroys reuse it.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        // The entries are handles, so a component already freed along with something else is
        // skipped.
        for (auto& ref : comps)
            if (Component* c = ref.get()) freeComponent(c);
        comps.clear();
        if (componentDestroyQueue_.empty()) componentDestroyQueue_.swap(comps);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& ref : objs)
            if (SceneObject* o = ref.get()) freeObject(o);
        objs.clear();
        if (destroyQueue_.empty()) destroyQueue_.swap(objs);
    }
}

void Engine::atEndOfFrame(std::function<void()> action) {
    endOfFrame_.push_back(std::move(action));
}

// --- the frame

void Engine::setScreenSize(int width, int height) {
    // A size of 0 or less is raised to 1, so neither side ever reads as zero.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void Engine::frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;

    // 0. An asynchronous load completes at the start of the frame after the one that asked.
    if (pendingLoad_ >= 0 && pendingLoadAsync_ && time_.frameCount + 1 >= pendingLoadFrame_)
        performLoad(pendingLoad_);

    ++time_.frameCount;
    time_.unscaledDeltaTime = realDelta;
    // Only the scaled clock follows timeScale; at 0 it stands still while the unscaled one runs
    // on.
    time_.deltaTime = realDelta * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += realDelta;

    // 1. Posted actions, then input.
    phase_ = 1;
    mainThread_->drain();
    input_->beginFrame();

    // 2. Physics at the fixed rate.
    phase_ = 2;
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    // With a fixed step of 0.02, a frame of 0.05 takes two steps and carries 0.01 over. The small
    // tolerance keeps rounding error from delaying a step that is due.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        physics_->step(time_.fixedDeltaTime);
        // The count is fixed before the loop, so a component that becomes live during it waits for
        // the next pass.
        size_t n = fixedUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixedUpdates_[i];
            // A component gets no fixed update before its start, which runs later in the frame, in
            // step 4.
            if (c && c->started_ && !c->dead_) c->fixedUpdate();
        }
        time_.inFixedStep = false;
        ++steps;
    }
    // Time beyond the cap is dropped: after a 1 second stall at 0.02 per step, physics advances
    // 0.16 and does not catch up the rest.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    // 3. Pointer events on colliders.
    phase_ = 3;
    pointer_->dispatch();

    // 4. Start for what became live since, then update.
    phase_ = 4;
    // Swapped out, so that components made live by a start() below queue for the next frame.
    startBatch_.swap(pendingStarts_);
    for (auto& ref : startBatch_) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared even if the component is not live now, so that it can be queued again when it is
        // next enabled.
        c->pendingStart_ = false;
        if (c->live_ && !c->dead_ && !c->started_) {
            c->started_ = true;
            c->start();
        }
    }
    startBatch_.clear();
    {
        size_t n = updates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = updates_[i];
            if (c && c->started_ && !c->dead_) c->update();
        }
    }

    // 5. Delayed calls, routines, tweens.
    phase_ = 5;
    scheduler_->runDue();
    tweens_->advance(time_.deltaTime, time_.unscaledDeltaTime);

    // 6. Late update, drawing, end of frame.
    phase_ = 6;
    {
        size_t n = lateUpdates_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = lateUpdates_[i];
            if (c && c->started_ && !c->dead_) c->lateUpdate();
        }
    }
    // After the late updates, so that volume and mute changes made there are heard this frame.
    audio_->update();
    if (onDraw) onDraw(*this);
    scheduler_->runEndOfFrame();
    if (!endOfFrame_.empty()) {
        // Actions added while these run go into the other list and wait for the next frame.
        endOfFrameRun_.swap(endOfFrame_);
        for (auto& a : endOfFrameRun_) a();
        endOfFrameRun_.clear();
    }

    // 7. Destroys, then a synchronous scene load.
    phase_ = 7;
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.target && time_.time + 1e-6 >= d.due) {
                // This only marks and queues; flushDestroys below frees it in the same frame.
                destroy(d.target.get());
                d.target.reset();
            }
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
    }
    flushDestroys();
    // Done where no per-frame loop is running, since squeezing moves components to lower slots.
    compactLists();
    // Last of all, so that the old scene completes its frame before it is unloaded.
    if (pendingLoad_ >= 0 && !pendingLoadAsync_) performLoad(pendingLoad_);
    phase_ = 0;
}

void Engine::runFrames(int count, float realDelta) {
    for (int i = 0; i < count; ++i) frame(realDelta);
}

void Engine::runSeconds(float seconds, float realDelta) {
    // Rounded to the nearest whole frame: 1 second at 0.3 gives 3 frames, so 0.9 seconds pass.
    int frames = int(seconds / realDelta + 0.5f);
    runFrames(frames, realDelta);
}

}  // namespace fb
