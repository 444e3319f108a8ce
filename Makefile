# The two commands a new machine needs: `make play` and `make test`. Both do all set-up.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps release asan debug test play bench clean install uninstall package web serve

all: release

deps:
	@scripts/deps

# The release build also generates the content pack into build/assets when it is stale.
release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

asan: release
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

# The web build too: the release tree's browser test plays it in headless Chromium.
test: release asan web
	@ctest --preset release -j $(CTEST_JOBS)
	@ctest --preset asan -j $(CTEST_JOBS)

play: release
	@scripts/play

bench: release
	@scripts/bench

clean:
	rm -rf build build-debug build-asan build-fuzz build-web

# The browser build: build-web/site. Its C libraries are built once from Debian's sources into
# build-web/deps (rebuilt only when a version changes); the content pack
# comes from the release tree.
web: release
	@scripts/web-deps build-web/deps $(JOBS)
	@. scripts/web-env && cmake --preset web >/dev/null && cmake --build --preset web -j $(JOBS)

# Serves build-web/site on every address of this machine, so a phone on the same network can
# open it: HTTP on PORT (8000 by default) and HTTPS on HTTPS_PORT (8443), with a certificate
# made for this machine in build-web/tls.
PORT ?= 8000
HTTPS_PORT ?= 8443
serve: web
	@python3 host/web/serve.py --port $(PORT) --https-port $(HTTPS_PORT) --tls build-web/tls \
		build-web/site

# The release build under PREFIX (DESTDIR=DIR stages it there). CMake's manifest leaves
# DESTDIR out and CPack's installs rewrite it, so uninstall keeps its own list of the files.
PREFIX ?= /usr/local
install: release
	@cmake --install build --prefix "$(PREFIX)"
	@sed 's|^|$(DESTDIR)|' build/install_manifest.txt > build/installed-files.txt

uninstall:
	@test -f build/installed-files.txt || { echo "uninstall: nothing installed by make install"; exit 1; }
	@xargs -r -d '\n' rm -f -- < build/installed-files.txt
	@sed -n 's|/[^/]*$$||p' build/installed-files.txt | sort -u | grep '/corvana$$' | \
		xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --
	@rm build/installed-files.txt

# A Debian package of the release build: build/corvana_VERSION_ARCH.deb.
package: release
	@cmake --build --preset release --target package

# Long: 1,000 endless photos and 100,000 monkey events under the sanitizers; not part of `test`.
.PHONY: soak
soak: asan
	@python3 tests/soak/soak.py build-asan/corvana build/assets build-asan/soak

# Every fuzz target for FUZZ_SECONDS from its corpus (libFuzzer, clang); not part of `test`.
# FUZZ_TARGETS picks some (e.g. "plist particle"); findings land in build-fuzz/findings/.
FUZZ_SECONDS ?= 300
FUZZ_TARGETS ?=
.PHONY: fuzz
fuzz: release
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz build-fuzz $(FUZZ_TARGETS)

# Minutes long: SDL and GL driven as the engine drives them, launched by the hundred with
# llvmpipe's helper threads on, counting the runs that die of their own; not part of `test`.
.PHONY: llvmpipe-repro
llvmpipe-repro: release
	@python3 tests/llvmpipe/run.py build/tests/llvmpipe/llvmpipe_present_repro 1000 8
