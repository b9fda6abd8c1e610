// Steps one world of 300 bodies and 40 hinges in the same run: through the engine (objects,
// components, transforms and contact reports, built from scene text) and directly in Box2D, and
// prints the cost per step of each and their ratio. The goal is a physics bridge costing at most
// 15 % over Box2D alone (ratio <= 1.15). Two engine figures are given: the physics system's own
// step (poses in and out, contact delivery), which the goal is about, and whole frames, which
// also carry every other module's per-frame work.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/Host.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/Modules.h"

namespace {

using clock_type = std::chrono::steady_clock;
using nlohmann::json;

// The world, described once and built both ways.
struct Piece {
  enum Kind { Box, Circle } kind;
  float x, y, w, h;   // size for boxes, radius in w for circles
  int hingedTo = -1;  // a hinge to this earlier piece, at this piece's left end
};

struct Scene {
  std::vector<Piece> pieces;
  // Static: a floor with its top at y = 0 and two walls.
  struct Wall {
    float x, y, w, h;
  };
  std::vector<Wall> walls{{0, -0.5f, 60, 1}, {-21, 10, 1, 20}, {21, 10, 1, 20}};
};

Scene MakeScene() {
  Scene s;
  for (int row = 0; row < 11; ++row)
    for (int col = 0; col < 20; ++col) {
      float x = -19 + 2.f * col + (row % 2 ? 0.5f : 0), y = 1 + 1.2f * row;
      if ((row + col) % 2)
        s.pieces.push_back({Piece::Box, x, y, 0.8f, 0.8f});
      else
        s.pieces.push_back({Piece::Circle, x, y, 0.4f, 0});
    }
  for (int i = 0; i < 40; ++i) {
    float x = -18 + 4.5f * (i % 9), y = 15 + 1.5f * (i / 9);
    s.pieces.push_back({Piece::Box, x, y, 1.2f, 0.3f});
    int left = int(s.pieces.size()) - 1;
    s.pieces.push_back({Piece::Box, x + 1.2f, y, 1.2f, 0.3f, left});
  }
  return s;
}

std::string SceneText(const Scene& s) {
  json objects = json::array();
  for (auto& w : s.walls)
    objects.push_back({{"name", "Wall"},
                       {"position", {w.x, w.y}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {w.w, w.h}}}}}});
  for (size_t i = 0; i < s.pieces.size(); ++i) {
    const Piece& p = s.pieces[i];
    json shape = p.kind == Piece::Box ? json{{"type", "BoxCollider2D"}, {"size", {p.w, p.h}}}
                                      : json{{"type", "CircleCollider2D"}, {"radius", p.w}};
    json components = {{{"type", "Rigidbody2D"}}, shape};
    if (p.hingedTo >= 0)
      components.push_back({{"type", "HingeJoint2D"},
                            {"connectedBody", "#p" + std::to_string(p.hingedTo)},
                            {"anchor", {-p.w / 2, 0}}});
    objects.push_back({{"id", "p" + std::to_string(i)},
                       {"name", "Piece" + std::to_string(i)},
                       {"position", {p.x, p.y}},
                       {"components", components}});
  }
  return json{{"objects", objects}}.dump();
}

void Load(eng::Host& host, const std::string& text) {
  if (!host.LoadText(text)) {
    std::fprintf(stderr, "%s\n", host.errors()[0].c_str());
    std::exit(1);
  }
  host.Step(1);  // starts, joints made
}

// Nanoseconds per whole frame of one fixed step; steps taken are returned in `steps`.
double EngineFrames(const std::string& text, int frames, long& steps) {
  eng::Host host;
  Load(host, text);
  auto& physics = eng::PhysicsSystem::Current();
  long before = physics.stepCount();
  auto t0 = clock_type::now();
  host.Step(frames);
  auto t1 = clock_type::now();
  steps = physics.stepCount() - before;
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / double(steps);
}

// Nanoseconds per step of the physics system alone.
double EngineSteps(const std::string& text, long steps) {
  eng::Host host;
  Load(host, text);
  auto& physics = eng::PhysicsSystem::Current();
  float dt = host.world().time.fixedDeltaTime;
  auto t0 = clock_type::now();
  for (long i = 0; i < steps; ++i) physics.FixedStep(dt);
  auto t1 = clock_type::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / double(steps);
}

double Box2DRun(const Scene& s, long steps) {
  b2World world(b2Vec2(0, -9.81f));
  for (auto& w : s.walls) {
    b2BodyDef def;
    def.position.Set(w.x, w.y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(w.w / 2, w.h / 2);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.friction = 0.4f;
    body->CreateFixture(&fd);
  }
  std::vector<b2Body*> bodies;
  for (auto& p : s.pieces) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(p.x, p.y);
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fd;
    fd.friction = 0.4f;
    fd.density = 1;
    b2PolygonShape box;
    b2CircleShape circle;
    if (p.kind == Piece::Box) {
      box.SetAsBox(p.w / 2, p.h / 2);
      fd.shape = &box;
    } else {
      circle.m_radius = p.w;
      fd.shape = &circle;
    }
    body->CreateFixture(&fd);
    bodies.push_back(body);
  }
  for (size_t i = 0; i < s.pieces.size(); ++i)
    if (s.pieces[i].hingedTo >= 0) {
      b2RevoluteJointDef def;
      def.Initialize(bodies[s.pieces[i].hingedTo], bodies[i],
                     bodies[i]->GetWorldPoint(b2Vec2(-s.pieces[i].w / 2, 0)));
      world.CreateJoint(&def);
    }
  world.Step(1.f / 60.f, 8, 3);  // as the engine's first frame did
  auto t0 = clock_type::now();
  for (long i = 0; i < steps; ++i) world.Step(1.f / 60.f, 8, 3);
  auto t1 = clock_type::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / double(steps);
}

}  // namespace

int main() {
  tavrolo::RegisterAllModules();
  Scene scene = MakeScene();
  std::string text = SceneText(scene);
  const int kFrames = 600, kRounds = 3;
  double bestFrames = 1e30, bestSteps = 1e30, bestBox2D = 1e30;
  long steps = 0;
  // Alternating rounds, best of each, so a noisy moment does not decide the ratio.
  for (int r = 0; r < kRounds; ++r) {
    bestFrames = std::min(bestFrames, EngineFrames(text, kFrames, steps));
    bestSteps = std::min(bestSteps, EngineSteps(text, steps));
    bestBox2D = std::min(bestBox2D, Box2DRun(scene, steps));
  }
  size_t joints = 0;
  for (auto& p : scene.pieces) joints += p.hingedTo >= 0;
  std::printf("physics: %zu bodies, %zu hinges, %ld steps of 1/60 s\n", scene.pieces.size(), joints,
              steps);
  std::printf("  Box2D alone          %10.0f ns per step\n", bestBox2D);
  std::printf("  engine physics step  %10.0f ns per step  ratio %.3f (goal <= 1.15)\n", bestSteps,
              bestSteps / bestBox2D);
  std::printf("  engine whole frame   %10.0f ns per step  ratio %.3f\n", bestFrames,
              bestFrames / bestBox2D);
  return 0;
}
