#pragma once
// Small builders shared by the physics, camera and pointer tests: boxes with colliders, a main
// camera, and a component that writes what it hears into a log.

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace fbtest {

inline fb::SceneObject& boxAt(fb::Engine& e, const std::string& name, fb::Vec3 position,
                              fb::Vec3 size = {1, 1, 1}, bool trigger = false,
                              fb::SceneObject* parent = nullptr) {
    fb::SceneObject& o = e.createObject(name, parent);
    o.setPosition(position);
    auto& c = o.addComponent<fb::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
}

inline fb::Camera& mainCameraAt(fb::Engine& e, fb::Vec3 position, fb::Vec3 euler = {0, 0, 0}) {
    fb::SceneObject& o = e.createObject("Main Camera");
    o.setTag("MainCamera");
    o.setPosition(position);
    o.setEulerAngles(euler);
    return o.addComponent<fb::Camera>();
}

// Writes "<id>.<event>" lines; trigger contacts as "<id><<other object's name>".
struct Recorder : fb::Component {
    std::vector<std::string>* log;
    std::string id;
    Recorder(std::vector<std::string>& into, std::string name) : log(&into), id(std::move(name)) {}
    void onTriggerEnter(fb::Collider& other) override { log->push_back(id + "<" + other.object().name()); }
    void onPointerDown() override { log->push_back(id + ".down"); }
    void onPointerDrag() override { log->push_back(id + ".drag"); }
    void onPointerUp() override { log->push_back(id + ".up"); }
};

inline int countOf(const std::vector<std::string>& log, const std::string& line) {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
}

}  // namespace fbtest
