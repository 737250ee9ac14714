#pragma once
// The promo panel of the main screen. Until promotional videos are downloaded in this run there is
// nothing to play, so showing it keeps the panel hidden.
#include "engine/core/Object.h"

namespace Plushko {

class CrossPromo : public Engine::Component {
public:
    // Answers whether this run's promo videos are in place; none are downloaded yet.
    static bool DownloadCompleted() { return false; }

    void Show();
    void Hide();

    bool ReceivesUpdates() const override { return false; }
};

} // namespace Plushko
