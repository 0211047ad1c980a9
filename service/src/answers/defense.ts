/** A Defense Card: the weak spots of an architecture description, found by what it names. */
export interface DefenseCard {
  spofs: string[];
  bottlenecks: string[];
  trade_offs: string[];
  follow_ups: { question: string; answer: string }[];
}

const has = (text: string, re: RegExp) => re.test(text);

export function defenseCard(notes: string): DefenseCard {
  const t = notes.toLowerCase();
  const db = has(t, /\b(postgres|mysql|database|db|sql|mongo|dynamo)\b/);
  const cache = has(t, /\b(redis|memcache|cache)\b/);
  const queue = has(t, /\b(kafka|queue|sqs|rabbit|pub\/?sub)\b/);
  const lb = has(t, /\b(load balancer|lb|nginx|haproxy|ingress)\b/);
  const replicas = has(t, /\b(replica|replicas|replicated|failover|multi-az|standby)\b/);
  const regions = has(t, /\b(region|regions|multi-region)\b/);

  const spofs: string[] = [];
  if (db && !replicas)
    spofs.push("The database has no replica or failover: losing it stops everything.");
  if (!lb)
    spofs.push("No load balancer is named: one API instance down means the service is down.");
  if (cache) spofs.push("If the cache fails, every read falls through to the database at once.");
  if (!regions)
    spofs.push("Everything runs in one region: a regional outage takes the whole system with it.");

  const bottlenecks: string[] = [];
  if (db) bottlenecks.push("Writes all go to one primary; plan partitioning before it saturates.");
  if (!cache) bottlenecks.push("Hot reads hit the database directly; a cache would absorb them.");
  if (!queue)
    bottlenecks.push(
      "Slow work runs inside requests; a queue would smooth bursts and allow retries.",
    );
  else
    bottlenecks.push("Consumers must keep up with the queue; watch its lag and scale them on it.");

  const trade_offs = [
    cache
      ? "Caching trades freshness for speed: say how stale data may be and how you invalidate it."
      : "Skipping a cache keeps data fresh and the system simple, at the cost of read load.",
    queue
      ? "The queue makes processing eventually consistent: users may not see results at once."
      : "Synchronous processing is simpler to reason about but couples latency to the slowest step.",
    "Managed services cut operations work but add cost and lock-in.",
  ];

  const follow_ups = [
    {
      question: "What happens when the database goes down?",
      answer: replicas
        ? "A replica is promoted; writes pause for the failover window and the app retries."
        : "Today the system stops; I'd add a standby replica with automatic failover.",
    },
    {
      question: "How would this handle ten times the traffic?",
      answer:
        "Scale the stateless tier out behind the load balancer, add read replicas and caching, then partition the data by its main key.",
    },
    {
      question: "How do you know it's healthy in production?",
      answer:
        "Latency, error rate and saturation per component, with alerts on the user-facing ones and tracing across services.",
    },
  ];
  return { spofs, bottlenecks, trade_offs, follow_ups };
}
