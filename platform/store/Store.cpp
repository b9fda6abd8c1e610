/*
 * Turns the two kinds of failure reason into text and looks up a product in whatever list the
 * backend returns from Products().
 */
#include "platform/store/Store.h"

namespace plat {

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable:
      return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown:
      return "AppNotKnown";
  }
  // Reached by a value that matches no enumerator; leaving out a default lets compilers warn when
  // a new reason has no case.
  return "";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable:
      return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending:
      return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable:
      return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid:
      return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled:
      return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined:
      return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction:
      return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown:
      return "Unknown";
  }
  return "";
}

// Linear search in which the first match wins. The pointer leads into the backend's own vector, so
// it dangles once that list is rebuilt, as FakeStore::SucceedInitialize does.
const Product* StoreController::WithId(const std::string& productId) const {
  for (const Product& product : Products())
    if (product.definition.id == productId) return &product;
  return nullptr;
}

}  // namespace plat
