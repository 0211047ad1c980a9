# The two commands of the README are `make run` and `make test`.
.PHONY: bootstrap build web service host run test test-host test-web test-service test-e2e bench clean

JOBS ?= 2

bootstrap:
	@scripts/bootstrap

web: bootstrap
	cd web && npm run --silent build

service: bootstrap
	cd service && npm run --silent build

test-web: bootstrap
	cd web && npm test

test-service: bootstrap
	cd service && npm test

test: test-web test-service
