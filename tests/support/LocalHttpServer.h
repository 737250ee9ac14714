#pragma once
// The loopback server as the connection probes need it: every path answers 200 "ok", after an
// optional delay; Stop() makes it look like a lost connection.
#include <string>

#include "support/RoutedHttpServer.h"

namespace PlushkoTest {

class LocalHttpServer : public RoutedHttpServer {
public:
    explicit LocalHttpServer(double delaySeconds = 0) { SetDefault({200, "ok", "", false, delaySeconds}); }

    std::string Url() const { return RoutedHttpServer::Url("/"); }
    int Requests() const { return TotalRequests(); }
};

} // namespace PlushkoTest
