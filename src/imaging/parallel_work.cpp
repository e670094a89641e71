#include "imaging/parallel_work.h"

#include "imaging/imaging_context.h"

namespace sombrel {
namespace {

// Each helper costs a wake, an apartment and the decoder's class object (a
// registry lookup), and its work slows the thread that makes the windows:
// measured under Wine, one helper beside the caller opened the built-in
// panel 7 % sooner than three, and Graphite's no later.
constexpr LONG kMaxHelpers = 1;

LONG Processors() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<LONG>(info.dwNumberOfProcessors) : 1;
}

}  // namespace

bool CParallelWork::AddJob(JobFunction function, void* context) {
  if (count_ >= kMaxJobs) return false;
  jobs_[count_++] = Entry{function, context};
  return true;
}

bool CParallelWork::JobsLeft() const {
  return ::InterlockedCompareExchange(const_cast<volatile LONG*>(&next_), 0, 0) < count_;
}

void CParallelWork::TakeShareIn(CImagingContext& imaging) {
  for (;;) {
    const LONG index = ::InterlockedIncrement(&next_) - 1;
    if (index >= count_) return;
    jobs_[index].function(jobs_[index].context, imaging);
  }
}

void CParallelWork::TakeShare(CImagingContext* imaging) {
  if (imaging) {
    TakeShareIn(*imaging);
    return;
  }
  // Everything taken already: no context to make.
  if (!JobsLeft()) return;
  CImagingContext own;
  TakeShareIn(own);
}

void CALLBACK CParallelWork::PoolThread(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
  // Each pool thread decodes in a context of its own, ended before the
  // thread goes back to the pool.
  static_cast<CParallelWork*>(context)->TakeShare(nullptr);
}

void CParallelWork::Begin(bool callerShares) {
  if (work_ || count_ == 0) return;
  LONG helpers = callerShares ? count_ - 1 : count_;
  const LONG spare = Processors() - 1;
  if (helpers > spare) helpers = spare;
  if (helpers > kMaxHelpers) helpers = kMaxHelpers;
  if (helpers <= 0) return;
  work_ = ::CreateThreadpoolWork(&CParallelWork::PoolThread, this, nullptr);
  for (LONG i = 0; work_ && i < helpers; ++i) ::SubmitThreadpoolWork(work_);
}

void CParallelWork::Run(CImagingContext* imaging) {
  Begin(true);
  Wait(imaging);
}

void CParallelWork::Wait(CImagingContext* imaging) {
  TakeShare(imaging);
  if (work_) {
    // Helpers that have not started by now would find nothing to do and are
    // cancelled; the wait covers the ones still running a job.
    ::WaitForThreadpoolWorkCallbacks(work_, TRUE);
    ::CloseThreadpoolWork(work_);
    work_ = nullptr;
  }
  count_ = 0;
  next_ = 0;
}

}  // namespace sombrel
