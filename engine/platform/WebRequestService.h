#pragma once
// Engine-internal: keeps the web requests of a world in flight, refreshes their
// operations at the start of every frame, and aborts and joins them when the world
// ends.
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace zelv {

class WebRequestOperation;

class WebRequestService : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Requests;
  ~WebRequestService() override;
  void Track(std::shared_ptr<WebRequestOperation> op);
  void OnBeginFrame() override;
  size_t activeCount() const { return active_.size(); }

 private:
  std::vector<std::shared_ptr<WebRequestOperation>> active_;
};

}  // namespace zelv
