#pragma once
// A runtime with one scene, bodies made in one line, and components that record trigger entries or
// move their object from a frame or a fixed step.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine::Testing {

struct TriggerLog : Component {
    std::vector<std::string> others;
    std::function<void(Collider2D*)> onEnter;
    void OnTriggerEnter2D(Collider2D* other) override {
        others.push_back(other->Name());
        if (onEnter) onEnter(other);
    }
    size_t Count() const { return others.size(); }
};

// Moves its object on every fixed step (before the physics step), like code driving a claw.
struct StepMover : Component {
    std::function<void(Transform*)> move;
    void FixedUpdate() override {
        if (move) move(GetTransform());
    }
};

// Moves its object once a frame, after the physics, like a toy drifting in its update.
struct FrameMover : Component {
    std::function<void(Transform*)> move;
    void Update() override {
        if (move) move(GetTransform());
    }
};

struct BodyKind {
    std::optional<RigidbodyType2D> type; // none: a collider that is its own static body
    bool trigger = false;
    Vector2 size{1, 1};
    float gravityScale = 1;
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;

    // One frame of the fixed length: exactly one physics step.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(Dt);
    }

    GameObject* Make(const std::string& name, Vector2 position, const BodyKind& kind) {
        GameObject* go = scene.CreateGameObject(name);
        go->GetTransform()->SetPosition({position.x, position.y, 0});
        if (kind.type) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(*kind.type);
            rb->SetGravityScale(kind.gravityScale);
        }
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(kind.size);
        box->SetIsTrigger(kind.trigger);
        go->AddComponent<TriggerLog>();
        return go;
    }

    static TriggerLog* Log(GameObject* go) { return go->GetComponent<TriggerLog>(); }
    static Rigidbody2D* Body(GameObject* go) { return go->GetComponent<Rigidbody2D>(); }
    static BoxCollider2D* Box(GameObject* go) { return go->GetComponent<BoxCollider2D>(); }
    static Vector2 Pos(GameObject* go) { return go->GetTransform()->Position().XY(); }
    PhysicsSystem& Physics() { return *PhysicsSystem::Current(); }

    Runtime runtime;
    Scene& scene = runtime.GetScene();
};

} // namespace Engine::Testing
