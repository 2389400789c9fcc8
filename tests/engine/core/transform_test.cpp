/*
 * Checks how local position, rotation and scale combine through parents into world values, and how
 * local values are worked back out when a world position is set or a parent changes. Rotation and
 * scale act in the x-y plane, while z adds up along the chain. LocalMatrix is the virtual step in
 * that path, so a derived transform that overrides it moves its children as well.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"

using namespace Engine;

namespace {

// The tolerance absorbs float error from the rotations. Angles are compared as plain numbers, so 0
// and 360 would count as different.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Transform, WorldValuesComeThroughParents) {
    Harness harness;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 1});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("c", parent);
    child->transform()->SetLocalPosition({1, 0, 2});
    // Scale first, then rotation, then offset: (1,0) doubles to (2,0), turns 90 degrees to (0,2)
    // and moves by (10,0) to (10,2). z is 1 + 2 = 3.
    ExpectNear(child->transform()->position(), {10, 2, 3});
    ExpectNear(child->transform()->eulerAngles(), {0, 0, 90});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 1});
    ExpectNear(
        child->transform()->InverseTransformPoint(child->transform()->TransformPoint({3, 4, 0})),
        {3, 4, 0});
    child->transform()->SetPosition({10, 4, 0});
    // The same steps undone: (10,4) less (10,0) is (0,4), turned back 90 degrees (4,0), halved
    // (2,0). z is 0 - 1 = -1.
    ExpectNear(child->transform()->localPosition(), {2, 0, -1});
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
    Harness harness;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({100, 50, 0});
    parent->transform()->SetLocalScale({2, 4, 1});
    for (bool stays : {true, false}) {
        GameObject* o = GameObject::Create("o");
        o->transform()->SetLocalPosition({10, 20, 0});
        o->transform()->SetLocalEulerAngles({0, 0, 30});
        o->transform()->SetLocalScale({2, 2, 1});
        o->SetParent(parent, stays);
        if (stays) {
            ExpectNear(o->transform()->position(), {10, 20, 0});
            ExpectNear(o->transform()->eulerAngles(), {0, 0, 30});
            ExpectNear(o->transform()->lossyScale(), {2, 2, 1});
            // Local values are recomputed to hold the world place: (10 - 100) / 2 = -45 and (20 -
            // 50) / 4 = -7.5.
            ExpectNear(o->transform()->localPosition(), {-45, -7.5f, 0});
        } else {
            ExpectNear(o->transform()->localPosition(), {10, 20, 0});
            // Local values are kept, so the object moves in the world: 100 + 2 * 10 = 120 and 50 +
            // 4 * 20 = 130.
            ExpectNear(o->transform()->position(), {120, 130, 0});
        }
    }
}

// A transform that places itself from its parent's size, as a UI rect does.
struct CentredTransform : public Cloneable<CentredTransform, Transform> {
    Affine2D LocalMatrix() const override {
        Affine2D m = Transform::LocalMatrix();
        // Added on top of the base matrix, so the stored local position stays as it was and only
        // the resulting placement shifts.
        m.tx += 50;
        return m;
    }
};

TEST(Transform, DerivedLocalMatrixHookPlacesChildren) {
    Harness harness;
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent);
    // Adding a component derived from Transform makes it the object's own transform: the calls to
    // transform() below go through the override.
    child->AddComponent<CentredTransform>();
    GameObject* grandchild = GameObject::Create("g", child);
    grandchild->transform()->SetLocalPosition({1, 1, 0});
    ExpectNear(child->transform()->position(), {50, 0, 0});
    ExpectNear(grandchild->transform()->position(), {51, 1, 0});
}

}  // namespace
