// A steady frame of the demo scene allocates nothing from the game's side: the renderer reuses its
// buffers, the input its queues, the desktop its picture. (Counted with a replaced operator new, so
// this test has its own executable.)
#include "content/scenes.h"
#include "gl_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_news{0};

void* allocate(std::size_t size) {
    ++g_news;
    return std::malloc(size ? size : 1);
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++g_news;
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
} // namespace

// Every form, so that whatever a library allocates with one form it frees with the matching one.
void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = allocateAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = allocateAligned(size, align))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

class SteadyFrame : public test::GlTest {};

TEST_F(SteadyFrame, TheDemoSceneDrawsWithoutAllocating) {
    content::registerScenes(engine.scenes());
    ASSERT_TRUE(engine.start(content::kRenderTestScene));
    for (int i = 0; i < 5; ++i) // buffers grow to size; shaders compile on first use
        engine.runFrame(1.0 / 60.0);
    const long before = g_news;
    for (int i = 0; i < 20; ++i)
        engine.runFrame(1.0 / 60.0);
    EXPECT_EQ(g_news - before, 0) << "allocations in 20 steady frames";
    EXPECT_EQ(stats().instances, 507);
}

} // namespace
