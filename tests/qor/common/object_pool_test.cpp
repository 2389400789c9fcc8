/*
 * Follows objects through ObjectPool: cloned from a template under the spawner when none is free,
 * listed as current while in use, moved to the available list on removal and handed out again from
 * there.
 */
#include "qor/common/object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"

using namespace Engine;
using QOR::Common::ObjectPool;

namespace {
struct PoolFixture : ::testing::Test {
    Harness harness;
    GameObject* original = GameObject::Create("Coin");
    GameObject* spawner = GameObject::Create("Spawner");
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    ObjectPool pool{original, spawner};
};
}  // namespace

TEST_F(PoolFixture, EmptyPoolClonesOnePerRequestAndReusesReturnedObjects) {
    GameObject* first = pool.GetObjInPool();
    GameObject* second = pool.GetObjInPool();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(spawner->ChildCount(), 2);
    EXPECT_EQ(pool.ListCurrent().size(), 2u);
    EXPECT_TRUE(pool.ListAvailable().empty());

    // Moved away so that RemoveObj has to bring it back under the spawner.
    first->SetParent(elsewhere);
    GameObject* removed = nullptr;
    pool.OnObjRemoved = [&](GameObject* object) { removed = object; };
    pool.RemoveObj(first);
    EXPECT_EQ(removed, first);
    EXPECT_EQ(first->Parent(), spawner);
    EXPECT_EQ(pool.GetObjInPool(), first);
}

TEST_F(PoolFixture, RemovingAForeignObjectChangesNothing) {
    pool.GetObjInPool();
    bool told = false;
    pool.OnObjRemoved = [&](GameObject*) { told = true; };
    // Neither call may fire OnObjRemoved, shrink the current list or move the object, since the
    // pool didn't hand it out.
    pool.RemoveObj(elsewhere);
    pool.RemoveObj(nullptr);
    EXPECT_FALSE(told);
    EXPECT_EQ(pool.ListCurrent().size(), 1u);
    EXPECT_EQ(elsewhere->Parent(), nullptr);
}

TEST_F(PoolFixture, ClonesKeepTheTemplatesActiveState) {
    original->SetActive(false);
    EXPECT_FALSE(pool.GetObjInPool()->ActiveSelf());
}

TEST_F(PoolFixture, RemoveAllThenDestroyAvailable) {
    pool.GetObjInPool();
    pool.GetObjInPool();
    pool.RemoveAllCurrentObj();
    EXPECT_TRUE(pool.ListCurrent().empty());
    ASSERT_EQ(pool.ListAvailable().size(), 2u);
    // The reference turns false once its object is gone, which a raw pointer couldn't tell.
    ObjectRef<GameObject> kept = pool.ListAvailable()[0];
    pool.DestroyListAvailable();
    EXPECT_TRUE(pool.ListAvailable().empty());
    // The destruction is checked after a frame, not straight after the call, so it may be deferred
    // until then.
    harness.StepFrame();
    EXPECT_FALSE(kept);
}
