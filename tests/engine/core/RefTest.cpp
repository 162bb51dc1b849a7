/*
 * Checks who owns a reference-counted object and when it dies. An object starts with one
 * reference; autorelease() leaves that one to the pool, which drops it at clear() or at the end of
 * a frame, while retain(), a RefPtr or a parent node adds another. Destructors bump a counter
 * outside the object, so a death can be seen without touching freed memory.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineTestFixture.h"
#include "engine/core/Ref.h"

namespace {

class Counted : public qv::Ref {
public:
    // The child is a plain pointer and is not retained: its creation reference stays pending until
    // this destructor passes it to the pool.
    explicit Counted(int* deaths, Counted* child = nullptr) : deaths_(deaths), child_(child) {}
    ~Counted() override {
        ++*deaths_;
        // Releasing from a destructor into the pool must be drained in the same clear().
        if (child_) child_->autorelease();
    }

private:
    int* deaths_;
    Counted* child_;
};

}  // namespace

TEST(AutoreleasePool, ReleasesAtClearUnlessRetained) {
    auto& pool = qv::AutoreleasePool::getInstance();
    // The pool is a singleton, so leftovers would upset the exact sizes checked below.
    pool.clear();
    int deaths = 0;
    auto* loose = new Counted(&deaths);
    loose->autorelease();
    auto* kept = new Counted(&deaths);
    kept->autorelease();
    // The count goes from 1 to 2 here, and clear() takes it back to 1.
    kept->retain();
    EXPECT_TRUE(pool.contains(loose));
    EXPECT_EQ(pool.size(), 2u);

    pool.clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(AutoreleasePool, DrainsObjectsAutoreleasedByDestructors) {
    auto& pool = qv::AutoreleasePool::getInstance();
    pool.clear();
    int deaths = 0;
    auto* inner = new Counted(&deaths);
    (new Counted(&deaths, inner))->autorelease();
    pool.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(RefPtr, RetainsWhileHeld) {
    int deaths = 0;
    auto* obj = new Counted(&deaths);
    {
        qv::RefPtr<Counted> a(obj);
        obj->release();  // the RefPtr is now the only owner
        qv::RefPtr<Counted> b = a;
        // The count so far: 1 from new, 2 with a, 1 after release(), 2 with b.
        EXPECT_EQ(obj->getReferenceCount(), 2u);
        a.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

using FrameOwnership = EngineTest;

TEST_F(FrameOwnership, CreatedNodeLivesUntilFrameEndUnlessAdded) {
    int deaths = 0;
    CountedNode::create(&deaths);
    CountedNode* added = CountedNode::create(&deaths);
    scene->addChild(added);
    frame();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(added->getReferenceCount(), 1u);  // the parent's
    added->removeFromParent();
    EXPECT_EQ(deaths, 2);
}
