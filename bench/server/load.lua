-- wrk script: POSTs form bodies from a generated list (bodies.lua, made by
-- run_load.sh), each thread starting at its own offset so that connections
-- spread over the accounts.
local bodies = dofile(os.getenv("RASK_BENCH_BODIES"))
local path = os.getenv("RASK_BENCH_PATH")
local counter = 0
local threadIndex = 0

function setup(thread)
  thread:set("threadIndex", threadIndex)
  threadIndex = threadIndex + 1
end

function init(args)
  counter = threadIndex * 997
end

function request()
  counter = counter + 1
  local body = bodies[(counter % #bodies) + 1]
  return wrk.format("POST", path, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
