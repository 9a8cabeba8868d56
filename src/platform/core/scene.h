#pragma once
// A scene: an ordered list of root objects. A scene is built (not live: nothing receives callbacks)
// by its registered builder, then goes live, which activates the roots in order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fb {

class SceneObject;
class Engine;

class Scene {
  public:
    Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}
    ~Scene();

    int index() const { return index_; }
    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    int rootCount() const { return int(roots_.size()); }
    SceneObject* root(int i) const { return roots_[size_t(i)].get(); }

  private:
    friend class Engine;
    friend class SceneObject;
    int index_;
    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Builds a scene's content. Objects created with `Engine::createObject` while it runs land in the
// scene being built.
using SceneBuilder = std::function<void(Engine&, Scene&)>;

// An object template: a named builder of an object tree. Instantiating one builds a fresh tree
// (staged, not yet active), names its root "<name>(Clone)" and then attaches and activates it.
class Template {
  public:
    using Build = std::function<void(Engine&, SceneObject& root)>;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }
    void build(Engine& engine, SceneObject& root) const { build_(engine, root); }

  private:
    std::string name_;
    Build build_;
};
using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef makeTemplate(std::string name, Template::Build build) {
    return std::make_shared<const Template>(std::move(name), std::move(build));
}

}  // namespace fb
