// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/smtp_transport.h"

#include <curl/curl.h>

#include <cstring>

namespace zorave::sender {
namespace {

// The server's replies of one transfer, as libcurl's debug stream shows
// them: the last whole reply (all its lines), whether the mail
// transaction had begun, and the server's 8BITMIME extension.
struct Replies {
  std::string current;
  std::string last;
  int last_code = 0;
  // The first reply of the transfer that refused something (4xx or 5xx):
  // libcurl's QUIT after it brings a reply of its own.
  std::string refusal;
  int refusal_code = 0;
  bool transaction_begun = false;
  bool eight_bit = false;

  void start_transfer() {
    current.clear();
    last.clear();
    last_code = 0;
    refusal.clear();
    refusal_code = 0;
    transaction_begun = false;
  }

  void server_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() >= 4 && (line.substr(4) == "8BITMIME") && line.starts_with("250")) {
      eight_bit = true;
    }
    if (!current.empty()) current += " / ";
    current.append(line);
    if (line.size() < 3 || (line.size() > 3 && line[3] == '-')) return;
    last = std::move(current);
    current.clear();
    last_code = std::atoi(std::string(line.substr(0, 3)).c_str());
    if (last_code >= 400 && refusal_code == 0) {
      refusal = last;
      refusal_code = last_code;
    }
  }

  // The client's own lines are looked at for what they begin, never kept:
  // the AUTH line holds the password.
  void client_line(std::string_view line) {
    if (line.starts_with("EHLO ")) eight_bit = false;
    if (line.starts_with("MAIL FROM:")) transaction_begun = true;
  }
};

int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* replies_pointer) {
  auto& replies = *static_cast<Replies*>(replies_pointer);
  std::string_view text(data, size);
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? end : end + 1);
    text.remove_prefix(line.size());
    if (type == CURLINFO_HEADER_IN) {
      replies.server_line(line);
    } else {
      replies.client_line(line);
    }
  }
  return 0;
}

struct Upload {
  std::string_view rest;
};

size_t on_read(char* buffer, size_t size, size_t count, void* upload_pointer) {
  auto& upload = *static_cast<Upload*>(upload_pointer);
  const size_t length = std::min(size * count, upload.rest.size());
  std::memcpy(buffer, upload.rest.data(), length);
  upload.rest.remove_prefix(length);
  return length;
}

size_t on_write(char*, size_t size, size_t count, void*) {
  return size * count;
}

// "<address>", built by appending (which GCC's -O3 does not mistake for
// overlapping copies, as it does "<" + text).
std::string in_brackets(std::string_view address) {
  std::string text;
  text.reserve(address.size() + 2);
  text.append("<").append(address).append(">");
  return text;
}

std::string server_url(const SmtpSettings& settings) {
  const char* scheme = settings.security == SmtpSecurity::kTls ? "smtps://" : "smtp://";
  return scheme + settings.server + ":" + std::to_string(settings.port);
}

}  // namespace

struct SmtpTransport::Session {
  CURL* handle = nullptr;
  curl_slist* recipients = nullptr;
  Replies replies;
  Upload upload;
  char error[CURL_ERROR_SIZE] = {};

  ~Session() {
    if (recipients != nullptr) curl_slist_free_all(recipients);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }

  // Why the transfer failed, in the server's words when it said any.
  std::string failure(CURLcode code) const {
    if (replies.refusal_code != 0) return replies.refusal;
    std::string text = error[0] != '\0' ? error : curl_easy_strerror(code);
    if (!replies.last.empty()) text += " (the server said last: " + replies.last + ")";
    return text;
  }
};

SmtpTransport::SmtpTransport(SmtpSettings settings) : settings_(std::move(settings)) {}

SmtpTransport::~SmtpTransport() = default;

std::string SmtpTransport::open() {
  if (settings_.server.empty()) return "no SMTP server is named (SERVIDORSMTP of [MENSIVO])";
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "libcurl cannot start";
  session_ = std::make_unique<Session>();
  Session& session = *session_;
  session.handle = curl_easy_init();
  if (session.handle == nullptr) return "libcurl cannot start";
  CURL* handle = session.handle;
  curl_easy_setopt(handle, CURLOPT_URL, server_url(settings_).c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, session.error);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, on_debug);
  curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &session.replies);
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, on_read);
  curl_easy_setopt(handle, CURLOPT_READDATA, &session.upload);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (settings_.security == SmtpSecurity::kStartTls) {
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  }
  if (!settings_.ca_file.empty())
    curl_easy_setopt(handle, CURLOPT_CAINFO, settings_.ca_file.c_str());
  if (!settings_.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, settings_.password.c_str());
  }
  // NOOP makes the connection, TLS and AUTH before the first letter, and
  // shows whether the server takes 8-bit messages.
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "NOOP");
  session.replies.start_transfer();
  session.error[0] = '\0';
  const CURLcode code = curl_easy_perform(handle);
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
  if (code != CURLE_OK) {
    return "the SMTP server " + settings_.server + ":" + std::to_string(settings_.port) +
           " cannot be used: " + session.failure(code);
  }
  return {};
}

bool SmtpTransport::eight_bit() const {
  return session_ != nullptr && session_->replies.eight_bit;
}

Delivery SmtpTransport::deliver(std::string_view sender, std::string_view recipient,
                                std::string_view message) {
  Session& session = *session_;
  CURL* handle = session.handle;
  if (session.recipients != nullptr) curl_slist_free_all(session.recipients);
  session.recipients = curl_slist_append(nullptr, in_brackets(recipient).c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, in_brackets(sender).c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, session.recipients);
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  session.upload.rest = message;
  session.replies.start_transfer();
  session.error[0] = '\0';
  const CURLcode code = curl_easy_perform(handle);
  Delivery delivery;
  if (code == CURLE_OK) {
    delivery.verdict = Verdict::kAccepted;
    return delivery;
  }
  delivery.reply = session.failure(code);
  const int reply_code = session.replies.refusal_code;
  if (!session.replies.transaction_begun || reply_code < 400) {
    // Before the transaction (connection, TLS, AUTH), or no reply to it:
    // the way out failed, and a message may or may not have gone.
    delivery.way_out_failed = true;
  } else if (reply_code >= 500) {
    delivery.verdict = Verdict::kRefused;
  } else if (reply_code == 421) {
    delivery.way_out_failed = true;
  }
  return delivery;
}

}  // namespace zorave::sender
