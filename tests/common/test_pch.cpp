// The one source of the target that makes the test programs' precompiled
// header (tests/common/test_pch.h); the header is all it holds.
