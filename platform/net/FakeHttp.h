#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Http.h"

namespace plat {

// HTTP for tests: records each post and answers with the reply the test set, at once or when
// released.
class FakeHttp : public Http {
 public:
  struct Post {
    std::string url;
    FormFields fields;
  };

  void SetReply(HttpReply reply) { reply_ = std::move(reply); }
  void SetHoldReplies(bool hold) { hold_ = hold; }

  const std::vector<Post>& Posts() const { return posts_; }
  std::size_t PendingCount() const { return pending_.size(); }
  // Answers the oldest held post with the current reply; false when none is held.
  bool ReleaseNext() {
    if (pending_.empty()) return false;
    ReplyCallback done = std::move(pending_.front());
    pending_.pop_front();
    done(reply_);
    return true;
  }

  void PostForm(const std::string& url, const FormFields& fields, ReplyCallback done) override {
    posts_.push_back({url, fields});
    if (hold_) {
      pending_.push_back(std::move(done));
    } else {
      done(reply_);
    }
  }

 private:
  HttpReply reply_{200, "", ""};
  bool hold_ = false;
  std::vector<Post> posts_;
  std::deque<ReplyCallback> pending_;
};

}  // namespace plat
