#pragma once
// The engine: scenes, objects, the frame loop and the subsystems it drives.
//
// One engine is current at a time (`Engine::current()`); it is created by the executable or by a
// test fixture and owns everything else. The order of a frame is written in one place,
// `Engine::frame` in engine.cpp:
//
//   0. a pending asynchronous scene load whose frame has come completes;
//   1. main-thread queue drained, input polled (window events or the scripted source);
//   2. physics steps at the fixed rate, each followed by trigger contacts and `fixedUpdate`;
//   3. pointer events on colliders (press, drag every frame while held, release);
//   4. `start` for newly enabled components, then `update`;
//   5. delayed calls and routines that are due; tweens advance; completions run;
//   6. `lateUpdate`; drawing; end-of-frame waits and captures;
//   7. deferred destroys, then a pending scene load.
//
// Anything added during a frame (objects, components, tweens, delayed calls) first runs in the next
// frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/store/settings_schema.h"

namespace fb {

class Scheduler;
class MainThreadQueue;
class TweenManager;
class PhysicsWorld;
class Input;
class PointerRouter;
class AudioSystem;
class SettingsStore;
class Services;
class UiSystem;

struct EngineConfig {
    uint64_t seed = 1;
    // Folder of the settings file, the journals and the pictures. Empty: no files are written and
    // settings live in memory only.
    std::filesystem::path dataDir;
    // The game's saved keys, their kinds and ranges: the settings store repairs a loaded file
    // with it (see SettingsStore).
    SettingsSchema settingsSchema = {};
    int screenWidth = kReferenceWidth;
    int screenHeight = kReferenceHeight;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    const EngineConfig& config() const { return config_; }

    // --- scenes
    void registerScene(int index, std::string name, SceneBuilder builder);
    // Replaces the active scene at the end of this frame (step 7).
    void loadScene(int index);
    void loadScene(std::string_view name);
    // Replaces the active scene at the start of a later frame (never within the frame that asked).
    void loadSceneAsync(std::string_view name);
    void loadSceneAsync(int index);
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }
    // Builds and activates a scene now. For start-up and tests, outside a frame.
    void loadSceneNow(int index);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Number of scene loads completed so far.
    uint64_t sceneLoadCount() const { return sceneLoads_; }

    // --- objects
    // A new object under `parent`, or a root of the scene being built (while a builder runs) or
    // of the active scene. It is active at once if its parent is.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Builds the template's tree, names its root "<name>(Clone)", attaches it under `parent` (or as
    // a root of the active scene) and activates it; `awake`/`onEnable` have run when this returns.
    SceneObject& instantiate(const Template& tmpl, SceneObject* parent = nullptr);
    SceneObject& instantiate(const TemplateRef& tmpl, SceneObject* parent = nullptr) {
        return instantiate(*tmpl, parent);
    }
    SceneObject& instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the target is skipped from now on.
    void destroy(SceneObject* object);
    void destroy(Component* component);
    void destroy(SceneObject* object, float delay);
    // Moves a root object (or the root of `object`) to the persistent scene.
    void dontDestroyOnLoad(SceneObject& object);

    // Searches the active scene, then the persistent one, depth first; only active objects.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Scene* s : {active_.get(), persistent_.get()})
            for (auto& r : s->roots_)
                if (!r->destroyed())
                    if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : {active_.get(), persistent_.get()})
            for (auto& r : s->roots_)
                if (!r->destroyed())
                    for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // --- frames
    // One frame: `realDelta` seconds of real time; game time advances by realDelta * timeScale.
    void frame(float realDelta);
    void runFrames(int count, float realDelta = 1.0f / 60.0f);
    void runSeconds(float seconds, float realDelta = 1.0f / 60.0f);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Which step of the frame is running (0 outside a frame).
    int framePhase() const { return phase_; }

    // --- screen
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);

    // --- subsystems
    Scheduler& scheduler() { return *scheduler_; }
    MainThreadQueue& mainThread() { return *mainThread_; }
    TweenManager& tweens() { return *tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    PointerRouter& pointer() { return *pointer_; }
    AudioSystem& audio() { return *audio_; }
    SettingsStore& settings() { return *settings_; }
    Services& services() { return *services_; }
    UiSystem& ui() { return *ui_; }
    Random& random() { return random_; }

    // Called in step 6 to draw the frame (set by the window backend; headless leaves it empty).
    std::function<void(Engine&)> onDraw;
    // Called once at the end of the current frame, after drawing (captures use this).
    void atEndOfFrame(std::function<void()> action);

    // --- used by components and objects
    void componentBecameLive(Component& c);
    void componentStoppedLive(Component& c);

  private:
    friend class SceneObject;

    void performLoad(int index);
    void flushDestroys();
    void compactLists();
    void freeObject(SceneObject* object);
    void freeComponent(Component* component);
    void destroyCallbacks(SceneObject* object);
    Scene* buildTarget() const { return building_ ? building_ : active_.get(); }
    // Attaches a new object under `parent`, or as a root of the build target; nothing runs yet.
    SceneObject& adopt(std::unique_ptr<SceneObject> owned, SceneObject* parent);
    // Builds a template's clone and attaches it; no callback has run for it yet: the caller poses
    // it, then refreshes its activity.
    SceneObject& stageClone(const Template& tmpl, SceneObject* parent);

    EngineConfig config_;
    Time time_;
    int phase_ = 0;
    int screenWidth_;
    int screenHeight_;
    double fixedAccumulator_ = 0;

    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int pendingLoad_ = -1;
    uint64_t pendingLoadFrame_ = 0;  // the frame at whose start (async) or end (sync) it happens
    bool pendingLoadAsync_ = false;
    uint64_t sceneLoads_ = 0;

    // Per-frame callback lists; a disabled component leaves a null hole, compacted at frame end.
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    std::vector<Component*> fixedUpdates_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startBatch_;
    size_t holes_ = 0;

    struct DelayedDestroy {
        Ref<SceneObject> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::function<void()>> endOfFrameRun_;

    Random random_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PointerRouter> pointer_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<UiSystem> ui_;

    Engine* previous_ = nullptr;
};

// Shorthands for game code.
inline Engine& engine() {
    return Engine::current();
}
inline void destroy(SceneObject* o) {
    Engine::current().destroy(o);
}
inline void destroy(Component* c) {
    Engine::current().destroy(c);
}

}  // namespace fb
