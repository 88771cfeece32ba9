// A few background threads that decode image files while the game goes on drawing: the pictures
// a frame asks for are decoded side by side and collected, in any order, before the frame is
// drawn. In the browser there are no threads (the page has no SharedArrayBuffer): each file is
// decoded when it is collected.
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
  // `threads` -1: as many as the machine can spare; 0: none, each file is decoded when it is
  // collected. The browser always has none.
  explicit DecodePool(int threads = -1);
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // Queues a file; the ticket collects it. Threads start with the first file.
  int submit(const std::string& path);
  // The decoded image of a ticket, waiting for it when it is not done yet (decoding it here when
  // the pool has no threads). A ticket is collected once; an unknown one gives an empty image.
  DecodedImage collect(int ticket);
  int pending() const;  // submitted and not yet collected

 private:
  struct Job {
    int ticket;
    std::string path;
  };
  void work();

  int threads_wanted_ = 0;
  std::vector<std::thread> threads_;
  mutable std::mutex mutex_;
  std::condition_variable queued_, done_;
  std::deque<Job> queue_;
  std::set<int> running_;  // taken by a thread, not done
  std::map<int, DecodedImage> done_images_;
  int next_ = 1;
  bool stopping_ = false;
};

}  // namespace gloam::platform
