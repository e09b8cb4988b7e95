/*
 * Tests the object model with a Counter interface that CounterImpl offers through a TIE registered
 * in the dictionary at static initialisation. The tests check reference counts, object lifetimes,
 * query answers, handle casts and components created by name. live_objects counts both
 * implementations and TIEs, so a test can check that every object it made has been destroyed. The
 * tests share the dictionary and component tables, and the component test withdraws its component
 * before it ends.
 */
#include "platform/caa/CATBaseUnknown.h"

#include <gtest/gtest.h>

namespace {

// A class offering one interface through a TIE, as the components of the programs do.
const IID IID_Counter = {"Counter"};
const IID IID_Other = {"Other"};

class Counter : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_Counter; }
  virtual int Next() = 0;
};

// Raised by the constructors and lowered by the destructors of CounterImpl and its TIE; 0 after a
// test means every object was released.
int live_objects = 0;

class CounterImpl : public CATBaseUnknown {
 public:
  CounterImpl() { ++live_objects; }
  ~CounterImpl() override { --live_objects; }
  static const CATMetaClass* MetaObject() {
    // The meta-class chains to the root's, which is what lets IsAKindOf("CATBaseUnknown") answer 1
    // through a TIE.
    static const CATMetaClass meta{"CounterImpl", &IID_Counter, CATBaseUnknown::MetaObject()};
    return &meta;
  }
  const CATMetaClass* GetMetaObject() const override { return MetaObject(); }
  int value = 0;
};

class TIECounterCounterImpl final : public CATTie<Counter> {
 public:
  explicit TIECounterCounterImpl(CATBaseUnknown* impl) : CATTie<Counter>(impl) { ++live_objects; }
  ~TIECounterCounterImpl() override { --live_objects; }
  // impl() is cast back to CounterImpl because the TIE is registered only for that class; each
  // call raises the shared value, so the first Next gives 1.
  int Next() override { return ++static_cast<CounterImpl*>(impl())->value; }
};

CATBaseUnknown* CreateTIECounterCounterImpl(CATBaseUnknown* impl, CATBaseUnknown*) {
  return new TIECounterCounterImpl(impl);
}

// Initialising a namespace-scope constant runs the registration before the tests; the first test
// asserts the returned 1.
const int registered = CATFillDictionary("CounterImpl", IID_Counter, CreateTIECounterCounterImpl);

CATBaseUnknown* create_counter() { return new CounterImpl; }

// Null when the object does not offer Counter; otherwise the caller owns one reference on the
// returned TIE.
Counter* query_counter(CATBaseUnknown* object) {
  void* got = nullptr;
  if (object->QueryInterface(IID_Counter, &got) != S_OK) return nullptr;
  return caa_interface_cast<Counter>(got);
}

TEST(CATBaseUnknownTest, TheImplementationLivesWhileItsCreatorOrATieHoldsIt) {
  ASSERT_EQ(registered, 1);
  auto* impl = new CounterImpl;
  EXPECT_EQ(impl->reference_count(), 1u);
  Counter* tie = query_counter(impl);
  ASSERT_NE(tie, nullptr);
  // The query made a TIE, whose constructor added the second reference on the implementation.
  EXPECT_EQ(impl->reference_count(), 2u);
  EXPECT_EQ(tie->reference_count(), 1u);
  EXPECT_EQ(impl->Release(), 1u);  // the creator's reference; the TIE still holds one
  // Two live objects: the implementation and its TIE.
  EXPECT_EQ(live_objects, 2);
  EXPECT_EQ(tie->Next(), 1);
  EXPECT_EQ(tie->AddRef(), 2u);
  EXPECT_EQ(tie->Release(), 1u);
  EXPECT_EQ(tie->Release(), 0u);  // the TIE goes, and with it the implementation
  EXPECT_EQ(live_objects, 0);
}

TEST(CATBaseUnknownTest, QueryInterfaceAnswersEachIdentifier) {
  auto* impl = new CounterImpl;
  // A non-null marker shows that a failed query clears the output.
  void* got = reinterpret_cast<void*>(1);
  EXPECT_EQ(impl->QueryInterface(IID_Other, &got), E_NOINTERFACE);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(impl->QueryInterface(IID_CATBaseUnknown, &got), S_OK);
  EXPECT_EQ(got, static_cast<void*>(impl));
  EXPECT_EQ(impl->reference_count(), 2u);
  impl->Release();

  Counter* tie = query_counter(impl);
  ASSERT_NE(tie, nullptr);
  Counter* again = query_counter(tie);  // the TIE answers its own interface itself
  EXPECT_EQ(again, tie);
  EXPECT_EQ(tie->reference_count(), 2u);
  EXPECT_EQ(tie->QueryInterface(IID_CATBaseUnknown, &got), S_OK);  // the implementation
  EXPECT_EQ(got, static_cast<void*>(impl));
  static_cast<CATBaseUnknown*>(got)->Release();
  EXPECT_STREQ(tie->IsA(), "CounterImpl");
  EXPECT_EQ(tie->IsAKindOf("CATBaseUnknown"), 1);
  EXPECT_EQ(tie->IsAKindOf("Other"), 0);
  EXPECT_EQ(impl->QueryInterface(IID_Counter, nullptr), E_INVALIDARG);
  again->Release();
  tie->Release();
  impl->Release();
  EXPECT_EQ(live_objects, 0);
}

TEST(CATBaseUnknownTest, HandlesHoldAReferenceAndCastBetweenInterfaces) {
  {
    auto* impl = new CounterImpl;
    CATBaseUnknown_var base(impl);
    impl->Release();  // the handle holds its own reference now
    EXPECT_EQ(impl->reference_count(), 1u);
    CATVar<Counter> counter(base);  // a cast asks the object for the interface
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Next(), 1);
    CATVar<Counter> copy = counter;
    // The copy added a reference on the same TIE.
    EXPECT_EQ(counter->reference_count(), 2u);
    copy.reset();
    EXPECT_TRUE(!copy);
    // A cast from a null handle asks nothing and stays null.
    CATVar<Counter> none{CATBaseUnknown_var()};
    EXPECT_TRUE(!none);
  }
  EXPECT_EQ(live_objects, 0);
  {
    // A plain root object has no dictionary entry for Counter, so the cast finds no factory.
    CATBaseUnknown_var plain(new CATBaseUnknown);
    plain->Release();  // the creator's reference
    CATVar<Counter> counter(plain);  // a class that does not offer the interface
    EXPECT_TRUE(!counter);
  }
}

TEST(CATBaseUnknownTest, ComponentsAreCreatedByName) {
  ASSERT_EQ(CATDeclareComponent("counter_component", create_counter), 1);
  void* got = nullptr;
  ASSERT_EQ(CATInstantiateComponent("counter_component", IID_Counter, &got), S_OK);
  Counter* counter = caa_interface_cast<Counter>(got);
  // The creator's reference was dropped inside CATInstantiateComponent, leaving the TIE's hold on
  // the implementation and the caller's one reference on the TIE.
  EXPECT_EQ(counter->reference_count(), 1u);
  EXPECT_EQ(counter->Next(), 1);
  counter->Release();
  EXPECT_EQ(live_objects, 0);

  // The component is created, offers no Other, and is destroyed by the Release inside the call, so
  // live_objects stays 0.
  EXPECT_EQ(CATInstantiateComponent("counter_component", IID_Other, &got), E_NOINTERFACE);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(live_objects, 0);
  CATWithdrawComponent("counter_component");
  // A withdrawn name and an unknown name both fail with a negative result.
  EXPECT_LT(CATInstantiateComponent("counter_component", IID_Counter, &got), 0);
  EXPECT_LT(CATInstantiateComponent("no_such_component", IID_Counter, &got), 0);
  EXPECT_EQ(got, nullptr);
}

TEST(CATBaseUnknownTest, ResultsAreThirtyTwoBitWithFailuresNegative) {
  // The constants are compared as unsigned so that the negative values match their exact bit
  // patterns.
  static_assert(sizeof(HRESULT) == 4);
  EXPECT_EQ(S_OK, 0);
  EXPECT_EQ(S_FALSE, 1);
  EXPECT_LT(E_FAIL, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
  EXPECT_LT(E_NOINTERFACE, 0);
  EXPECT_LT(E_OUTOFMEMORY, 0);
}

}  // namespace
