#pragma once
// Remote tuning values, all strings, each with a built-in default. The base serves the defaults
// and reports its fetch complete at once.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "services/RemoteConfigSettings.h"

namespace VelvetineCore {

class BaseRemoteConfigProvider : public Engine::Component {
public:
    Engine::Event<> FetchComplete;

    // The default of `key`, or nothing when it has none.
    virtual std::optional<std::string> GetParameter(const std::string& key);
    virtual void Init();
    bool FetchCompleted() const { return _fetchCompleted; }

protected:
    void InvokeFetchComplete();
    // Defaults are served even before Init, so an early reader gets them rather than nothing.
    RemoteConfigSettings& Settings();

    std::unique_ptr<RemoteConfigSettings> _settings;
    bool _fetchCompleted = false;
};

} // namespace VelvetineCore
