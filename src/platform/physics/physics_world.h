#pragma once
// STUB: physics. Replaced by the physics module.
namespace fb {
class Engine;
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(engine) {}
    // One fixed step: gravity bodies move, then trigger contacts that began are reported.
    void step(float fixedDelta) { (void)fixedDelta; }
private:
    Engine& engine_;
};
}  // namespace fb
