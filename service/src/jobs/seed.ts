import { randomUUID } from "node:crypto";
import type { Db } from "../db/open.js";
import type { Application } from "./tracker.js";

const day = 24 * 60 * 60 * 1000;

/** The start of the UTC day `days` from `now`, plus `hour` hours. */
const dayAt = (now: number, days: number, hour: number) =>
  Math.floor(now / day) * day + days * day + hour * 60 * 60 * 1000;

/**
 * A new account's tracker starts with a few sample applications, so that the setup screen's
 * upcoming interviews have something to show before the user tracks real ones.
 */
function sampleApplications(now: number): Omit<Application, "id">[] {
  return [
    {
      company: "Northwind Labs",
      title: "Senior Security Engineer",
      status: "interviewing",
      status_changed_at: now - 2 * day,
      next_round: {
        id: randomUUID(),
        label: "Technical interview",
        stage: "technical",
        starts_at: dayAt(now, 2, 15),
        revision: 1,
        notes: "Sixty minutes with the platform security lead: threat modelling and a code review.",
      },
      job_post:
        "Northwind Labs is hiring a Senior Security Engineer to harden our payments platform. " +
        "You will lead threat modelling, review code for security flaws, run our bug bounty " +
        "programme and mentor engineers. Requirements: 6+ years in application security, " +
        "hands-on experience with cloud IAM, secure code review in Go or Java, incident response.",
      key_requirements: [
        "6+ years in application security",
        "Threat modelling",
        "Secure code review",
        "Incident response",
      ],
      tech_stack: ["Go", "Java", "AWS", "Kubernetes"],
    },
    {
      company: "Globex",
      title: "Platform Engineer",
      status: "interviewing",
      status_changed_at: now - 3 * day,
      next_round: null,
      job_post:
        "Globex's platform team builds the internal developer platform used by 400 engineers. " +
        "We look for a Platform Engineer with strong Kubernetes and Terraform skills, who has " +
        "run CI/CD at scale and cares about developer experience.",
      key_requirements: ["Kubernetes", "Terraform", "CI/CD at scale"],
      tech_stack: ["Kubernetes", "Terraform", "GitHub Actions"],
    },
    {
      company: "Initech",
      title: "Backend Engineer",
      status: "applied",
      status_changed_at: now - 6 * day,
      next_round: null,
      job_post:
        "Initech is looking for a Backend Engineer to build billing services in Python and " +
        "PostgreSQL.",
      key_requirements: ["Python", "PostgreSQL"],
      tech_stack: ["Python", "PostgreSQL"],
    },
  ];
}

export function seedJobTracker(db: Db, userId: string, now: number): void {
  const insert = db.prepare(
    "INSERT INTO applications (id, user_id, record, created_at) VALUES (?, ?, ?, ?)",
  );
  for (const app of sampleApplications(now)) {
    const id = randomUUID();
    insert.run(id, userId, JSON.stringify({ id, ...app }), now);
  }
}
