// A few background threads that decode image files while the game goes on: a picture asked for
// is queued at once and collected when it is done, in any order. Without threads (the browser,
// whose page has none to spare, or a pool made with none) a file is decoded when it is collected.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets_decode.h"

namespace gloam::platform {

class DecodePool {
 public:
  // `threads` -1: as many as the machine can spare; 0: none. The browser always has none.
  explicit DecodePool(int threads = -1);
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // Queues a file; the ticket collects it. Threads start with the first file.
  int submit(const std::string& path);
  // Starts decoding a file before anything asks for it: a picture the first frame is known to
  // show, decoded while the window is still being made. The first submit of the same path takes
  // that decode over instead of queueing the file again.
  void prefetch(const std::string& path);
  // Drops the decodes prefetched that no submit has taken (the first frame did not show them),
  // so that their pixels are not held for good.
  void forget_prefetched();
  // True when the ticket's image can be collected without waiting (always, without threads).
  bool ready(int ticket) const;
  // The decoded image of a ticket, waiting for it when it is not done yet (decoding it here when
  // no thread has taken it). A ticket is collected once; an unknown one gives a failed image.
  DecodedImage collect(int ticket);
  // Forgets a ticket whose image is no longer wanted (its decode, if running, still finishes).
  void drop(int ticket);
  int pending() const;  // submitted and not yet collected or dropped
  // While held, the threads take no new file (a queued one is still decoded when collected): a
  // test's way to see frames drawn before their pictures have come.
  void hold(bool on);
  int threads() const { return threads_wanted_; }

 private:
  struct Job {
    int ticket;
    std::string path;
  };
  void work();
  int queue_file(const std::string& path);  // with the mutex held

  int threads_wanted_ = 0;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable queued_, done_;
  std::deque<Job> queue_;
  std::set<int> running_, dropped_;
  std::map<int, DecodedImage> done_images_;
  std::map<std::string, int> prefetched_;  // tickets no submit has taken yet, by path
  int next_ = 1;
  bool stopping_ = false;
  bool held_ = false;
};

}  // namespace gloam::platform
