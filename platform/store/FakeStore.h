#pragma once
// The store for tests. Start-up waits until the test succeeds or fails it; purchases are held
// until the test completes, fails or redelivers them; every confirmation is recorded.
#include <string>
#include <utility>
#include <vector>

#include "platform/store/Store.h"

namespace plat {

class FakeStore : public Store {
 public:
  void Initialize(std::vector<ProductDefinition> catalogue, StoreListener* listener) override {
    ++initializeCount_;
    listener_ = listener;
    catalogue_ = std::move(catalogue);
  }
  void RemoveListener(StoreListener* listener) override {
    if (listener_ == listener) listener_ = nullptr;
  }
  const std::vector<Product>& Products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override { requests_.push_back(productId); }
  void ConfirmPendingPurchase(const std::string& transactionId) override {
    confirmations_.push_back(transactionId);
  }
  void RestoreTransactions() override { ++restoreCount_; }

  int InitializeCount() const { return initializeCount_; }
  const std::vector<ProductDefinition>& Catalogue() const { return catalogue_; }
  // Product ids asked for, in order.
  const std::vector<std::string>& Requests() const { return requests_; }
  // Transaction ids confirmed, whether by a Complete answer or by ConfirmPendingPurchase.
  const std::vector<std::string>& Confirmations() const { return confirmations_; }
  int RestoreCount() const { return restoreCount_; }

  // Start-up succeeds with every catalogue product for sale at "$<n>.99" (n counting from 1),
  // except the ids in `unavailable`.
  void SucceedInitialize(const std::vector<std::string>& unavailable = {}) {
    products_.clear();
    int n = 0;
    for (const ProductDefinition& d : catalogue_) {
      bool off = false;
      for (const std::string& id : unavailable) off = off || id == d.id;
      products_.push_back({d, "fake." + d.id, !off, "$" + std::to_string(++n) + ".99"});
    }
    if (listener_) listener_->OnInitialized(*this, *this);
  }
  void FailInitialize(InitializationFailureReason reason) {
    if (listener_) listener_->OnInitializeFailed(reason);
  }
  // Charges a purchase and delivers it; a Complete answer is recorded as a confirmation.
  PurchaseProcessingResult Deliver(const std::string& productId, const std::string& transactionId) {
    if (!listener_) return PurchaseProcessingResult::Pending;
    PurchaseProcessingResult result = listener_->ProcessPurchase({transactionId, productId});
    if (result == PurchaseProcessingResult::Complete) confirmations_.push_back(transactionId);
    return result;
  }
  // The same transaction again, as after a crash before its confirmation arrived.
  PurchaseProcessingResult Redeliver(const std::string& productId,
                                     const std::string& transactionId) {
    return Deliver(productId, transactionId);
  }
  void Fail(const std::string& productId, PurchaseFailureReason reason) {
    if (!listener_) return;
    const Product* known = WithId(productId);
    listener_->OnPurchaseFailed(
        known ? *known : Product{{productId, ProductType::Consumable}, productId, false, {}},
        reason);
  }

 private:
  StoreListener* listener_ = nullptr;
  int initializeCount_ = 0;
  int restoreCount_ = 0;
  std::vector<ProductDefinition> catalogue_;
  std::vector<Product> products_;
  std::vector<std::string> requests_;
  std::vector<std::string> confirmations_;
};

}  // namespace plat
