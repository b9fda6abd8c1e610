/*
 * Turns a GET or a form POST into one blocking libcurl transfer and folds the outcome into a
 * TransferResult. HttpGet and HttpPostForm both end in Perform, which sets up a fresh handle, lets
 * curl call OnData and OnProgress while it runs, and then sorts the result code into a status or
 * an error text. Calls share no state but the one-time curl start-up. The address helpers at the
 * end send nothing: they read an address through curl's own parser.
 */
#include "platform/net/Transfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace plat {
namespace {

// curl's global start-up has to be finished before the first handle is made. call_once makes a
// second thread wait here until the first is through, so workers may race to their first transfer.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct Receiver {
  std::string* body;
  std::size_t maxBytes;
  bool tooLarge = false;
};

// curl calls this for each piece of the body, and returning fewer bytes than it offered ends the
// transfer with a write error. A reply of exactly maxBytes still passes: with a cap of 100 and 90
// held, 10 more are taken but 11 are refused whole.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* receiver = static_cast<Receiver*>(user);
  const std::size_t bytes = size * count;
  if (receiver->body->size() + bytes > receiver->maxBytes) {
    receiver->tooLarge = true;
    return 0;  // aborts the transfer
  }
  receiver->body->append(data, bytes);
  return bytes;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. curl also calls this while no
// data moves, so a stalled transfer can be cancelled too.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

TransferResult Perform(const std::string& url, const std::string* postBody,
                       const TransferLimits& limits, const std::atomic<bool>& cancel) {
  InitCurlOnce();
  TransferResult result;
  CurlHandle curl(curl_easy_init());
  if (!curl) {
    result.error = "cannot start a transfer";
    return result;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  Receiver receiver{&result.body, limits.maxReplyBytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  // This stops a reply whose announced length is over the cap before its body is read; OnData
  // catches those that announce none.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxReplyBytes));
  // The cap applies to the decoded bytes, so a compressed reply cannot balloon past it.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Tavrolo");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiver);
  // Without this curl leaves the progress callback uncalled and `cancel` has no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
  if (postBody != nullptr) {
    // Sent as application/x-www-form-urlencoded.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    // Makes the request a POST and copies the bytes at once, so the size has to be set first.
    curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
  }

  CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    return result;
  }
  result.body.clear();
  // OnData's refusal comes back as a plain write error, so the flag is what tells it from a real
  // one.
  if (receiver.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.tooLarge = true;
    result.error = "reply larger than " + std::to_string(limits.maxReplyBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
  } else {
    result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  }
  return result;
}

}  // namespace

TransferResult HttpGet(const std::string& url, const TransferLimits& limits,
                       const std::atomic<bool>& cancel) {
  return Perform(url, nullptr, limits, cancel);
}

TransferResult HttpPostForm(const std::string& url, const FormFields& fields,
                            const TransferLimits& limits, const std::atomic<bool>& cancel) {
  const std::string body = EncodeForm(fields);
  return Perform(url, &body, limits, cancel);
}

// The pair {"q", "x&y"} becomes q=x%26y, so a separator inside a value cannot split it. Even an
// empty name adds its '=', so a non-empty body means that an earlier pair was written.
std::string EncodeForm(const FormFields& fields) {
  InitCurlOnce();
  CurlHandle curl(curl_easy_init());
  auto escape = [&](const std::string& text) {
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(curl.get(), text.data(), static_cast<int>(text.size())), &curl_free);
    return escaped ? std::string(escaped.get()) : std::string();
  };
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += escape(name) + '=' + escape(value);
  }
  return body;
}

namespace {

// An address taken apart by curl's own parser, so checks and logs read it as a transfer would.
class UrlParts {
 public:
  explicit UrlParts(const std::string& url) : parsed_(curl_url(), &curl_url_cleanup) {
    ok_ = parsed_ && curl_url_set(parsed_.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  }
  bool ok() const { return ok_; }
  std::string operator()(CURLUPart which) const {
    char* text = nullptr;
    std::string value;
    if (curl_url_get(parsed_.get(), which, &text, 0) == CURLUE_OK && text != nullptr) value = text;
    curl_free(text);
    return value;
  }

 private:
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed_;
  bool ok_ = false;
};

}  // namespace

std::string LoggableUrl(const std::string& url) {
  UrlParts part(url);
  if (!part.ok()) return "(unreadable address)";
  std::string port = part(CURLUPART_PORT);
  return part(CURLUPART_SCHEME) + "://" + part(CURLUPART_HOST) + (port.empty() ? "" : ":" + port) +
         part(CURLUPART_PATH);
}

bool SecureOrLoopback(const std::string& url) {
  UrlParts part(url);
  if (!part.ok()) return false;
  std::string scheme = part(CURLUPART_SCHEME);
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  std::string host = part(CURLUPART_HOST);
  if (host == "localhost" || host == "[::1]") return true;
  // 127.a.b.c, written out in full (curl normalises other spellings of an address).
  unsigned a = 0, b = 0, c = 0, d = 0;
  char tail = 0;
  return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a == 127 &&
         b < 256 && c < 256 && d < 256;
}

}  // namespace plat
