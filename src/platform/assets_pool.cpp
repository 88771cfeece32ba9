/*
 * Hands file paths to worker threads as numbered tickets and gives back the decoded images. One
 * mutex guards the shared state: a ticket sits in the queue, moves to the running set when a
 * worker takes it, then to the finished images until it is collected. Collecting a ticket that is
 * still queued takes it out and decodes it on the calling thread, which is also how everything
 * works without threads.
 */
#include "platform/assets_pool.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace gloam::platform {
namespace {

// The one place that decides whether decoding gets threads of its own.
int spare_threads(int wanted) {
#ifdef __EMSCRIPTEN__
  (void)wanted;
  return 0;
#else
  if (wanted >= 0) return wanted;
  // Three at most: a room's pictures are a handful, and the GL driver draws on the other cores.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that -1 into 1.
  // Two cores give 1 thread, eight give 3.
  return std::clamp(cores - 1, 1, 3);
#endif
}

// A decode that runs out of memory fails like a broken file: one log line, the game goes on.
DecodedImage decode(const std::string& path) {
  try {
    return DecodedImage::load(path);
  } catch (const std::exception& e) {
    return DecodedImage::failed("could not be loaded from " + path + ": " + e.what());
  }
}

}  // namespace

DecodePool::DecodePool(int threads) : threads_wanted_(spare_threads(threads)) {}

// The lock is let go before joining, since each worker needs the mutex to wake and see stopping_.
// A decode under way is finished first.
DecodePool::~DecodePool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int DecodePool::submit(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto early = prefetched_.find(path);
  if (early != prefetched_.end()) {
    const int ticket = early->second;
    prefetched_.erase(early);
    return ticket;
  }
  return queue_file(path);
}

void DecodePool::prefetch(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (prefetched_.count(path) == 0) prefetched_[path] = queue_file(path);
}

void DecodePool::forget_prefetched() {
  std::map<std::string, int> unclaimed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    unclaimed.swap(prefetched_);
  }
  // drop takes the mutex itself, so the tickets are swapped out and the lock released before this
  // loop.
  for (const auto& [path, ticket] : unclaimed) drop(ticket);
}

int DecodePool::queue_file(const std::string& path) {
  const int ticket = next_++;
  queue_.push_back({ticket, path});
  if (threads_.empty()) {
    try {
      for (int i = 0; i < threads_wanted_; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
      // Threads that did start are kept: if the second of three fails, the count becomes 1.
      threads_wanted_ = static_cast<int>(threads_.size());  // no more threads: decode when asked
    }
  }
  queued_.notify_one();
  return ticket;
}

bool DecodePool::ready(int ticket) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (done_images_.count(ticket) != 0) return true;
  if (threads_.empty()) return true;  // collect decodes it at once
  // An unknown ticket counts as ready too, because collect answers it with a failed image without
  // waiting.
  return running_.count(ticket) == 0 &&
         std::none_of(queue_.begin(), queue_.end(),
                      [&](const Job& j) { return j.ticket == ticket; });
}

DecodedImage DecodePool::collect(int ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Not taken by a thread yet (or no threads at all): decoded here rather than waited for.
  auto queued =
      std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.ticket == ticket; });
  if (queued != queue_.end()) {
    const std::string path = std::move(queued->path);
    queue_.erase(queued);
    lock.unlock();
    return decode(path);
  }
  done_.wait(lock, [&] { return running_.count(ticket) == 0; });
  auto it = done_images_.find(ticket);
  if (it == done_images_.end()) return DecodedImage::failed("could not be loaded: no such decode");
  DecodedImage image = std::move(it->second);
  done_images_.erase(it);
  return image;
}

void DecodePool::drop(int ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto queued =
      std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.ticket == ticket; });
  if (queued != queue_.end()) {
    queue_.erase(queued);
    return;
  }
  // Only running tickets enter dropped_, which keeps the subtraction in pending from going below
  // zero.
  if (running_.count(ticket) != 0) dropped_.insert(ticket);
  done_images_.erase(ticket);
}

int DecodePool::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(queue_.size() + running_.size() - dropped_.size() + done_images_.size());
}

void DecodePool::hold(bool on) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = on;
  }
  queued_.notify_all();
}

void DecodePool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || (!held_ && !queue_.empty()); });
    if (stopping_) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    running_.insert(job.ticket);
    // Decoding runs unlocked so other threads can submit, collect or take jobs meanwhile.
    lock.unlock();
    DecodedImage image = decode(job.path);
    lock.lock();
    running_.erase(job.ticket);
    // A dropped ticket's image is discarded here. Otherwise it is stored under the same lock that
    // ended its running state, so a collector never finds it in neither place.
    if (dropped_.erase(job.ticket) == 0) done_images_[job.ticket] = std::move(image);
    done_.notify_all();
  }
}

}  // namespace gloam::platform
