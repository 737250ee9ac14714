// libcurl is opened on first use: a run with the network off never calls it, and linking it would map
// some thirty libraries (TLS, Kerberos, LDAP, SSH...) into every start. These are the entry points
// the engine calls, each forwarding to the library opened here. The browser build has no libcurl.
#ifndef __EMSCRIPTEN__
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/SharedLibrary.h"

namespace {
struct Library {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;

    bool ok = false; // every entry point bound

    bool BindAll(void* handle) {
        using Engine::SharedLibrary::Bind;
        ok = Bind(handle, globalInit, "curl_global_init") && Bind(handle, free, "curl_free") &&
             Bind(handle, easyInit, "curl_easy_init") && Bind(handle, easyCleanup, "curl_easy_cleanup") &&
             Bind(handle, easyPerform, "curl_easy_perform") && Bind(handle, easySetopt, "curl_easy_setopt") &&
             Bind(handle, easyGetinfo, "curl_easy_getinfo") &&
             Bind(handle, easyStrerror, "curl_easy_strerror") && Bind(handle, multiInit, "curl_multi_init") &&
             Bind(handle, multiCleanup, "curl_multi_cleanup") &&
             Bind(handle, multiAddHandle, "curl_multi_add_handle") &&
             Bind(handle, multiRemoveHandle, "curl_multi_remove_handle") &&
             Bind(handle, multiPerform, "curl_multi_perform") && Bind(handle, multiPoll, "curl_multi_poll") &&
             Bind(handle, multiInfoRead, "curl_multi_info_read") && Bind(handle, url, "curl_url") &&
             Bind(handle, urlCleanup, "curl_url_cleanup") && Bind(handle, urlGet, "curl_url_get") &&
             Bind(handle, urlSet, "curl_url_set");
        return ok;
    }
};

Engine::SharedLibrary::OnFirstUse<Library> gLibrary("libcurl.so.4", "network");
const Library gMissing{};

// The entry points, or none (all null) when the library is missing, said once on stderr.
const Library& Get() {
    if (const Library* library = gLibrary.Get()) return *library;
    static std::once_flag said;
    std::call_once(said, [] { std::fprintf(stderr, "plushko: %s\n", gLibrary.Error().c_str()); });
    return gMissing;
}
} // namespace

// The variadic entry points end their fixed arguments with an enumeration, as libcurl declares (and
// reads) them; clang warns about va_start after an enumeration, which is an int here.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// Handles only exist once the library is loaded, so the calls that take one need no check.
extern "C" {

CURLcode curl_global_init(long flags) {
    const Library& curl = Get();
    return curl.ok ? curl.globalInit(flags) : CURLE_FAILED_INIT;
}
void curl_free(void* p) {
    if (p) Get().free(p);
}
CURL* curl_easy_init(void) {
    const Library& curl = Get();
    return curl.ok ? curl.easyInit() : nullptr;
}
void curl_easy_cleanup(CURL* handle) {
    if (handle) Get().easyCleanup(handle);
}
CURLcode curl_easy_perform(CURL* handle) {
    return Get().easyPerform(handle);
}
// The argument's type follows from the option's number, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list args;
    va_start(args, option);
    const Library& curl = Get();
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = curl.easySetopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = curl.easySetopt(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = curl.easySetopt(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = curl.easySetopt(handle, option, va_arg(args, curl_off_t));
    else
        result = curl.easySetopt(handle, option, va_arg(args, void*));
    va_end(args);
    return result;
}
// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return Get().easyGetinfo(handle, info, out);
}
const char* curl_easy_strerror(CURLcode code) {
    const Library& curl = Get();
    return curl.ok ? curl.easyStrerror(code) : "the network library is not available";
}
CURLM* curl_multi_init(void) {
    const Library& curl = Get();
    return curl.ok ? curl.multiInit() : nullptr;
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
    return multi ? Get().multiCleanup(multi) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    return Get().multiAddHandle(multi, handle);
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    return Get().multiRemoveHandle(multi, handle);
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return Get().multiPerform(multi, running);
}
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
    return Get().multiPoll(multi, extra, count, timeoutMs, ready);
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    return Get().multiInfoRead(multi, left);
}
CURLU* curl_url(void) {
    const Library& curl = Get();
    return curl.ok ? curl.url() : nullptr;
}
void curl_url_cleanup(CURLU* handle) {
    if (handle) Get().urlCleanup(handle);
}
CURLUcode curl_url_get(CURLU* handle, CURLUPart part, char** out, unsigned int flags) {
    return Get().urlGet(handle, part, out, flags);
}
CURLUcode curl_url_set(CURLU* handle, CURLUPart part, const char* content, unsigned int flags) {
    return Get().urlSet(handle, part, content, flags);
}

} // extern "C"
#endif
