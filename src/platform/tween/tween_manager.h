#pragma once
// STUB: the tween core. Replaced by the tween module.
namespace fb {
class Engine;
class TweenManager {
public:
    explicit TweenManager(Engine& engine) : engine_(engine) {}
    // Step 5 of the frame: advance every running tween by the frame's time.
    void advance(float scaledDelta, float unscaledDelta) { (void)scaledDelta, (void)unscaledDelta; }
    void clear() {}
private:
    Engine& engine_;
};
}  // namespace fb
