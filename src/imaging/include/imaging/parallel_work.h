// A handful of independent jobs (decoding the pictures of one skin) run at
// once: the calling thread takes its share and the system's thread pool the
// rest. Each job is handed the imaging context of the thread it runs on: a
// pool thread's own, the caller's where it gives one. Run returns when every
// job has finished; nothing of ours runs on a pool thread after that.
#pragma once
#include <windows.h>

namespace sombrel {

class CImagingContext;

class CParallelWork {
 public:
  static constexpr int kMaxJobs = 16;

  CParallelWork() = default;
  CParallelWork(const CParallelWork&) = delete;
  CParallelWork& operator=(const CParallelWork&) = delete;

  // The job, job(CImagingContext&), runs once, on any thread, with nothing
  // shared with the other jobs but what it is given; it must live until Run
  // returns. False when the batch is full (the caller then runs it itself).
  template <typename Job>
  bool Add(Job& job) {
    return AddJob(&RunJob<Job>, &job);
  }

  // Runs every job added since the last Run and waits for all of them. With
  // one processor, or without the pool, the calling thread runs them all.
  // The caller's share runs in `imaging` (the caller's thread's context),
  // or in a context made for it when none is given.
  void Run(CImagingContext* imaging = nullptr);
  // Run in two halves, for a caller with other work meanwhile: Start hands
  // the jobs to the pool and returns; Wait runs what no pool thread has
  // taken yet and waits for the rest. The destructor waits too.
  void Start() { Begin(false); }
  void Wait(CImagingContext* imaging = nullptr);
  ~CParallelWork() { Wait(); }

 private:
  using JobFunction = void (*)(void*, CImagingContext&);
  template <typename Job>
  static void RunJob(void* job, CImagingContext& imaging) {
    (*static_cast<Job*>(job))(imaging);
  }
  bool AddJob(JobFunction function, void* context);
  // Submits helpers: one fewer than the jobs when the caller takes a share.
  void Begin(bool callerShares);
  bool JobsLeft() const;
  // Takes jobs not yet taken until none is left, each run in `imaging`.
  void TakeShareIn(CImagingContext& imaging);
  // The same, in a context made only when a job is left to take.
  void TakeShare(CImagingContext* imaging);
  static void CALLBACK PoolThread(PTP_CALLBACK_INSTANCE, void* self, PTP_WORK);

  struct Entry {
    JobFunction function;
    void* context;
  };
  Entry jobs_[kMaxJobs]{};
  LONG count_ = 0;
  PTP_WORK work_ = nullptr;
  volatile LONG next_ = 0;
};

}  // namespace sombrel
