// The pool that runs a study's chunks: every variant worked once, chunks
// delivered in order with their slot untouched, and a failure that stops it.
#include "study/study_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace coax::study {
namespace {

// A little work that takes a varying time, so that chunks finish out of order.
void spin(std::size_t index) {
  if (index % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(ChunksInOrder, EveryVariantOnceAndEachChunkDeliveredInOrderFromItsOwnSlot) {
  const ChunkPlan plans[] = {
      {1, 1, 4, 1},
      {1, 32, 8, slotsFor(8, std::size_t{1} << 20)},
      {5, 32, 3, slotsFor(3, std::size_t{1} << 20)},
      {1000, 7, 1, 1},
      {1000, 7, 6, 1},
      {1000, 7, 6, slotsFor(6, std::size_t{1} << 20)},
      {1000, 1, 16, 2},
      {999, 10, 64, slotsFor(64, std::size_t{1} << 20)},
  };
  for (const ChunkPlan& plan : plans) {
    SCOPED_TRACE(testing::Message()
                 << plan.count << " variants, chunks of " << plan.chunkSize << ", " << plan.threads
                 << " threads, " << plan.slots << " slots");
    std::vector<std::atomic<int>> worked(plan.count);
    std::vector<std::size_t> slots(plan.slots, ~std::size_t{0});
    std::vector<std::atomic<bool>> busy(static_cast<std::size_t>(plan.threads));
    std::size_t nextDelivery = 0;
    std::size_t nextVariant = 0;
    runChunksInOrder(
        plan,
        [&](const Chunk& chunk, std::size_t worker) {
          ASSERT_LT(worker, busy.size());
          EXPECT_LE(chunk.end - chunk.begin, plan.chunkSize);
          EXPECT_FALSE(busy[worker].exchange(true));
          for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            ++worked[i];
            spin(i);
          }
          slots[chunk.index % plan.slots] = chunk.index;
          busy[worker] = false;
        },
        [&](const Chunk& chunk) {
          EXPECT_EQ(chunk.index, nextDelivery++);
          EXPECT_EQ(chunk.begin, nextVariant);
          EXPECT_EQ(slots[chunk.index % plan.slots], chunk.index);
          nextVariant = chunk.end;
        });
    EXPECT_EQ(nextVariant, plan.count);
    for (std::size_t i = 0; i < plan.count; ++i) ASSERT_EQ(worked[i], 1) << i;
  }
}

// The sizes of a plan's chunks, in order.
std::vector<std::size_t> chunkSizes(const ChunkPlan& plan) {
  const ChunkLayout layout(plan);
  std::vector<std::size_t> sizes;
  std::size_t next = 0;
  for (std::size_t c = 0; c < layout.chunks; ++c) {
    const Chunk chunk = layout.chunk(c);
    EXPECT_EQ(chunk.index, c);
    EXPECT_EQ(chunk.begin, next);
    EXPECT_LT(chunk.begin, chunk.end);
    next = chunk.end;
    sizes.push_back(chunk.end - chunk.begin);
  }
  EXPECT_EQ(next, plan.count);
  return sizes;
}

TEST(ChunksInOrder, TheLastChunksAreCutInFourOnSeveralThreadsOnly) {
  using Sizes = std::vector<std::size_t>;
  EXPECT_EQ(chunkSizes({10, 4, 1, 1}), (Sizes{4, 4, 2}));
  EXPECT_EQ(chunkSizes({10, 4, 2, 1}), (Sizes{4, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(chunkSizes({10, 4, 8, 1}), (Sizes(10, 1)));
  EXPECT_EQ(chunkSizes({10, 3, 8, 1}), (Sizes{3, 3, 3, 1}));
  EXPECT_EQ(chunkSizes({1000, 100, 3, 1}), (Sizes{100, 100, 100, 100, 100, 100, 100, 25, 25, 25, 25,
                                                  25, 25, 25, 25, 25, 25, 25, 25}));
  EXPECT_EQ(chunkSizes({1001, 100, 3, 1}).back(), 1u);
  EXPECT_TRUE(chunkSizes({0, 32, 4, 1}).empty());
}

TEST(ChunksInOrder, TheFirstFailureStopsTheRunAndIsThrown) {
  for (const bool inDelivery : {false, true}) {
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << (inDelivery ? "delivery" : "work") << ", " << threads);
      const ChunkPlan plan{100000, 4, threads, slotsFor(threads, std::size_t{1} << 20)};
      std::atomic<std::size_t> started{0};
      std::size_t delivered = 0;
      EXPECT_THROW(runChunksInOrder(
                       plan,
                       [&](const Chunk& chunk, std::size_t) {
                         ++started;
                         if (!inDelivery && chunk.index == 50) throw std::runtime_error("work");
                       },
                       [&](const Chunk& chunk) {
                         ++delivered;
                         if (inDelivery && chunk.index == 50) throw std::runtime_error("write");
                       }),
                   std::runtime_error);
      EXPECT_LE(delivered, 51u);
      // Work stops within the chunks that may wait for delivery.
      EXPECT_LE(started.load(), 51 + plan.slots + static_cast<std::size_t>(threads));
    }
  }
}

TEST(ChunksInOrder, EveryThreadIsPreparedOnItselfBeforeAnyChunkIsTaken) {
  for (const ChunkPlan& plan : {ChunkPlan{1000, 7, 6, 4}, ChunkPlan{3, 1, 8, 1}}) {
    SCOPED_TRACE(testing::Message() << plan.threads << " threads, " << plan.count << " variants");
    const std::size_t threads = poolThreads(plan);
    EXPECT_EQ(threads, std::min<std::size_t>(plan.threads, plan.count));
    std::vector<std::thread::id> preparedOn(threads);
    std::atomic<std::size_t> prepared{0};
    runChunksInOrder(
        plan,
        [&](const Chunk&, std::size_t worker) {
          EXPECT_EQ(prepared.load(), threads);
          EXPECT_EQ(preparedOn.at(worker), std::this_thread::get_id());
        },
        [](const Chunk&) {},
        [&](std::size_t worker) {
          EXPECT_EQ(preparedOn.at(worker), std::thread::id{}) << worker;
          preparedOn.at(worker) = std::this_thread::get_id();
          ++prepared;
        });
    EXPECT_EQ(prepared.load(), threads);
  }
}

// What a failing prepare stops the run with: on a thread the pool made, a
// bad_alloc is a thread the system cannot make; the calling thread's own is
// the study's. No chunk is begun either way.
TEST(ChunksInOrder, APrepareThatFailsStopsTheRunBeforeAnyChunk) {
  enum class Thrown { badAlloc, runtimeError };
  const struct {
    std::size_t failing;
    Thrown thrown;
    std::errc code;  // the system_error's; {} when the exception comes as it is
  } cases[] = {
      {3, Thrown::badAlloc, std::errc::resource_unavailable_try_again},
      {0, Thrown::badAlloc, {}},
      {3, Thrown::runtimeError, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "worker " << row.failing);
    std::atomic<int> worked{0};
    try {
      runChunksInOrder(
          {1000, 4, 8, 4}, [&](const Chunk&, std::size_t) { ++worked; }, [](const Chunk&) {},
          [&](std::size_t worker) {
            if (worker != row.failing) return;
            if (row.thrown == Thrown::badAlloc) throw std::bad_alloc();
            throw std::runtime_error("prepare");
          });
      ADD_FAILURE() << "the run went on";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code(), std::make_error_code(row.code));
    } catch (const std::bad_alloc&) {
      EXPECT_EQ(row.thrown, Thrown::badAlloc);
      EXPECT_EQ(row.code, std::errc{});
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "prepare");
    }
    EXPECT_EQ(worked.load(), 0);
  }
}

}  // namespace
}  // namespace coax::study
