// One physics step of a busy shaft: 10 claws moved by code, each holding 10 dynamic toys on hinges
// (solid boxes that knock into each other as they swing), 500 kinematic trigger toys drifting from
// border to border, and a number of toys switched off (inactive objects, as between dives). The
// second argument run shows that switched-off toys cost nothing per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
using namespace Engine;

constexpr float Dt = 0.02f;
constexpr int Claws = 10;
constexpr int HungPerClaw = 10;
constexpr int Drifting = 500;
constexpr float Border = 3;

struct Entries : Component {
    size_t count = 0;
    void OnTriggerEnter2D(Collider2D*) override { ++count; }
    bool ReceivesUpdates() const override { return false; }
};

struct Shaft {
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    std::vector<Transform*> claws;
    std::vector<Transform*> toys;
    std::vector<float> speeds;
    std::vector<Entries*> clawEntries;
    PhysicsSystem* physics = nullptr;
    int step = 0;

    GameObject* Toy(const char* name, float x, float y, RigidbodyType2D type, bool trigger) {
        GameObject* go = runtime->GetScene().CreateGameObject(name);
        go->GetTransform()->SetPosition({x, y, 0});
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        rb->SetAngularDrag(1);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({0.9f, 0.9f});
        box->SetIsTrigger(trigger);
        go->AddComponent<HingeJoint2D>();
        return go;
    }

    explicit Shaft(int disabled, int clawCount = Claws, int drifting = Drifting) {
        uint32_t seed = 12345;
        auto random = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.f; };
        for (int c = 0; c < clawCount; ++c) {
            float y = -42.5f * static_cast<float>(c) - 2;
            GameObject* claw = Toy("Claw", 0, y, RigidbodyType2D::Kinematic, true);
            clawEntries.push_back(claw->AddComponent<Entries>());
            claws.push_back(claw->GetTransform());
            for (int h = 0; h < HungPerClaw; ++h) {
                float offset = 1.1f * (static_cast<float>(h) - 4.5f);
                GameObject* toy = Toy("Hung", offset + 0.5f, y - 1, RigidbodyType2D::Dynamic, false);
                auto* hinge = toy->GetComponent<HingeJoint2D>();
                hinge->SetAnchor({-0.5f, 1});
                hinge->SetConnectedBody(claw->GetComponent<Rigidbody2D>());
            }
        }
        // Toys hang in lanes 0.85 apart, about four to a block of the shaft.
        for (int i = 0; i < drifting; ++i) {
            float y = -0.85f * static_cast<float>(i) + 0.5f;
            toys.push_back(Toy("Drifting", (random() * 2 - 1) * Border, y, RigidbodyType2D::Kinematic, true)
                               ->GetTransform());
            speeds.push_back(1 + 4 * random());
        }
        for (int i = 0; i < disabled; ++i) {
            float y = -0.85f * static_cast<float>(i % Drifting) + 0.1f;
            Toy("Waiting", (random() * 2 - 1) * Border, y, RigidbodyType2D::Kinematic, true)
                ->SetActive(false);
        }
        physics = runtime->GetSystem<PhysicsSystem>();
        for (int i = 0; i < 100; ++i)
            Step();
    }

    // What the game's code does between two steps: claws sway and sink, toys drift.
    void Move() {
        ++step;
        for (size_t c = 0; c < claws.size(); ++c) {
            Vector3 p = claws[c]->Position();
            claws[c]->SetPosition(
                {2.5f * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(c)), p.y - 0.01f, 0});
        }
        for (size_t i = 0; i < toys.size(); ++i) {
            Vector3 p = toys[i]->Position();
            if (p.x > Border) speeds[i] = -std::fabs(speeds[i]);
            if (p.x < -Border) speeds[i] = std::fabs(speeds[i]);
            toys[i]->SetPosition({p.x + speeds[i] * Dt, p.y, 0});
        }
    }
    void Step() {
        Move();
        physics->OnFixedStep(Dt);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Shaft shaft(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        shaft.Move();
        state.ResumeTiming();
        shaft.physics->OnFixedStep(Dt);
    }
    size_t entries = 0;
    for (auto* e : shaft.clawEntries)
        entries += e->count;
    state.counters["bodies"] = static_cast<double>(shaft.physics->BodyCount());
    state.counters["inBox2D"] = shaft.physics->SimulatedBodyCount();
    state.counters["joints"] = shaft.physics->JointCount();
    state.counters["contacts"] = shaft.physics->ContactCount();
    state.counters["triggerPairs"] = static_cast<double>(shaft.physics->TriggerPairCount());
    state.counters["entries/step"] =
        static_cast<double>(entries) / static_cast<double>(shaft.step > 0 ? shaft.step : 1);
}
BENCHMARK(BM_PhysicsStep)->ArgName("disabled")->Arg(400)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same kinds of bodies, few of them switched on: what is left is the cost of those that are off.
void BM_SwitchedOffCost(benchmark::State& state) {
    Shaft shaft(static_cast<int>(state.range(0)), 1, 10);
    for (auto _ : state) {
        state.PauseTiming();
        shaft.Move();
        state.ResumeTiming();
        shaft.physics->OnFixedStep(Dt);
    }
    state.counters["bodies"] = static_cast<double>(shaft.physics->BodyCount());
}
BENCHMARK(BM_SwitchedOffCost)
    ->ArgName("disabled")
    ->Arg(0)
    ->Arg(400)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
