# The two set-up commands:  make run  (install, build, install the plug-in, render a demo)
#                           make test (install, build, run every test)
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps configure build install run test

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

install: build
	mkdir -p $(HOME)/.clap
	cp $(BUILD_DIR)/QuorvelVerb.clap $(HOME)/.clap/QuorvelVerb.clap
	@echo "Installed $(HOME)/.clap/QuorvelVerb.clap"

run: install
	bash scripts/run-demo.sh $(BUILD_DIR)

test: build
	bash scripts/run-tests.sh $(BUILD_DIR)
