// Jobs run at once: each exactly once, all finished when Run or Wait
// returns, on more than one thread where the machine has more than one
// processor, each handed the imaging context of its thread: the caller's
// own where it gives one, a pool thread's own otherwise.
#include <gtest/gtest.h>

#include <windows.h>

#include "imaging/imaging_context.h"
#include "imaging/parallel_work.h"

using sombrel::CImagingContext;
using sombrel::CParallelWork;

namespace {

struct CountingJob {
  volatile LONG* runs = nullptr;
  DWORD thread = 0;
  CImagingContext* imaging = nullptr;
  bool usable = false;
  bool done = false;
  void operator()(CImagingContext& given) {
    // Long enough that the pool's threads take some of the jobs.
    ::Sleep(20);
    thread = ::GetCurrentThreadId();
    imaging = &given;
    usable = given.usable();
    ::InterlockedIncrement(runs);
    done = true;
  }
};

int Processors() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}

TEST(ParallelWork, RunsEveryJobOnceAndReturnsWhenAllAreDone) {
  volatile LONG runs = 0;
  CountingJob jobs[CParallelWork::kMaxJobs];
  CParallelWork work;
  for (CountingJob& job : jobs) {
    job.runs = &runs;
    ASSERT_TRUE(work.Add(job));
  }
  CountingJob extra;
  EXPECT_FALSE(work.Add(extra)) << "a full batch refuses the job, which its caller then runs";
  CImagingContext mine;
  work.Run(&mine);
  EXPECT_EQ(runs, CParallelWork::kMaxJobs);
  int others = 0;
  for (const CountingJob& job : jobs) {
    EXPECT_TRUE(job.done);
    EXPECT_TRUE(job.usable);
    if (job.thread != ::GetCurrentThreadId()) {
      ++others;
      EXPECT_NE(job.imaging, &mine) << "a pool thread decodes in a context of its own, never the caller's";
    } else {
      EXPECT_EQ(job.imaging, &mine) << "the caller's share runs in the context it gave";
    }
  }
  if (Processors() > 1) {
    EXPECT_GT(others, 0) << "the pool took a share";
  }

  // The batch is empty again and can be filled anew.
  runs = 0;
  for (CountingJob& job : jobs) {
    job.done = false;
    work.Add(job);
  }
  work.Run();
  EXPECT_EQ(runs, CParallelWork::kMaxJobs);
}

TEST(ParallelWork, StartedJobsAreDoneWhenWaitOrTheEndReturns) {
  volatile LONG runs = 0;
  CountingJob first[3], second[3];
  {
    CParallelWork work;
    for (CountingJob& job : first) {
      job.runs = &runs;
      work.Add(job);
    }
    work.Start();
    work.Wait();
    for (const CountingJob& job : first) {
      EXPECT_TRUE(job.done);
      EXPECT_TRUE(job.usable) << "a caller that gives no context has its share run in one made for it";
    }
    EXPECT_EQ(runs, 3);
    for (CountingJob& job : second) {
      job.runs = &runs;
      work.Add(job);
    }
    work.Start();
  }
  for (const CountingJob& job : second) EXPECT_TRUE(job.done) << "the end of the work waits for it";
  EXPECT_EQ(runs, 6);

  CParallelWork idle;
  idle.Run();
  idle.Wait();  // nothing added: nothing to do, nothing to wait for
}

}  // namespace
