# The README's two commands are `make run` and `make test`; both install what they need first.
.PHONY: all bootstrap build windows web service host run test test-asan test-host test-web test-service test-e2e bench lint format clean

# The service address a build talks to by default. A release build sets the real one.
MIREL_API_URL ?= http://127.0.0.1:8787
MIREL_WEB_URL ?= $(MIREL_API_URL)
BUILD_TYPE ?= RelWithDebInfo
# The Windows tree is built for its tests under Wine: unoptimised and without debug information,
# it compiles and links in a fraction of the time, and keeps its assertions.
WINDOWS_BUILD_TYPE ?= Debug
export MIREL_API_URL MIREL_WEB_URL

# ccache (installed by bootstrap) when present; paths are hashed relative to the checkout, so a
# fresh clone elsewhere reuses what an earlier build compiled.
COMPILER_LAUNCHER = $$(command -v ccache >/dev/null && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

WEB_SOURCES := $(shell find web/src web/public -type f 2>/dev/null) $(wildcard protocol/*.ts) web/index.html \
	web/overlay.html web/vite.config.ts web/package-lock.json $(wildcard web/build-settings.ts)
SERVICE_SOURCES := $(shell find service/src -type f 2>/dev/null) $(wildcard protocol/*.ts) \
	service/package-lock.json service/tsconfig.json

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap build/mirel build-asr/mirel-asr service/dist/.built

web/dist/index.html: $(WEB_SOURCES)
	cd web && npm run --silent build
	@touch $@

service/dist/.built: $(SERVICE_SOURCES)
	cd service && npm run --silent build
	@touch $@

build/build.ninja: host/CMakeLists.txt
	cmake -S host -B build -G Ninja $(COMPILER_LAUNCHER) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DMIREL_WERROR=ON -DMIREL_API_URL=$(MIREL_API_URL)

build/mirel: build/build.ninja web/dist/index.html FORCE
	ninja -C build -j2

FORCE:

# The local service's offline speech recogniser (service/asr), a small tree of its own.
build-asr/build.ninja: service/asr/CMakeLists.txt
	cmake -S service/asr -B build-asr -G Ninja $(COMPILER_LAUNCHER) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DMIREL_WERROR=ON

build-asr/mirel-asr: build-asr/build.ninja FORCE
	ninja -C build-asr -j2

# The Windows build of the core and its backends, cross-compiled with mingw-w64 into build-win/
# (`wine build-win/mirel-tests.exe`; scripts/windows-tests runs every Windows test under Wine).
# The build tool that embeds the configuration comes from the Linux build.
windows: bootstrap build/build.ninja
	ninja -C build -j2 mirel-embed
	@test -f build-win/build.ninja || cmake -S host -B build-win -G Ninja $(COMPILER_LAUNCHER) -DCMAKE_BUILD_TYPE=$(WINDOWS_BUILD_TYPE) -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/host/cmake/toolchains/mingw-w64-x86_64.cmake \
		-DMIREL_WERROR=ON -DMIREL_EMBED=$(CURDIR)/build/mirel-embed
	ninja -C build-win -j2

run: build
	@scripts/run

test: build
	@scripts/test-all

# The host's suites (units, the real desktop, the executable, PipeWire, Wayland) against a build
# with AddressSanitizer and UndefinedBehaviorSanitizer in its own tree, build-asan; the page build
# is shared. Not part of `make test`: it takes about 12 minutes more.
test-asan: bootstrap web/dist/index.html service/dist/.built
	@scripts/test-asan

# Packaging. `make install PREFIX=/usr DESTDIR=/tmp/root`; the release targets take the minisign
# secret key's path: `make publish MINISIGN_KEY=~/mirel.key`.
PREFIX ?= /usr/local
.PHONY: install install-service package release publish
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --component app

# The local service, optional (Node.js 20 or newer at run time).
install-service: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --component service
	DESTDIR="$(DESTDIR)" cmake --install build-asr --prefix "$(PREFIX)" --component service

package: build
	@scripts/package-deb --lintian

release: build
	@scripts/release-archive --key "$(MINISIGN_KEY)"

publish: build
	@scripts/release-archive --key "$(MINISIGN_KEY)" --publish

bench: build
	for b in build/bench/mirel-bench-*; do scripts/desktop-env "$$b" || exit 1; done
	scripts/desktop-env node host/bench/live_session_cpu.mjs
	scripts/desktop-env node host/bench/startup.mjs
	scripts/desktop-env node host/bench/memory.mjs
	cd web && npm run --silent bench
	cd service && npm run --silent bench

lint: bootstrap
	cd web && npx eslint . && npx prettier --check .
	cd protocol && ../web/node_modules/.bin/eslint . && \
		../web/node_modules/.bin/prettier --config ../web/.prettierrc.json --check .
	cd service && npx eslint . && npx prettier --check .
	find host service/asr -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror
	scripts/check-host-includes

format: bootstrap
	cd web && npx prettier --write .
	cd protocol && ../web/node_modules/.bin/prettier --config ../web/.prettierrc.json --write .
	cd service && npx prettier --write .
	find host service/asr -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-win build-asr web/dist service/dist
