// The source the shared precompiled GoogleTest header is built from (see sp_use_test_pch).
