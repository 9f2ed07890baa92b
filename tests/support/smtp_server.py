#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the mail tests, on a free port.

It writes the port to FOLDER/port once it listens, and every message it takes to
FOLDER/messages/N/ (N counting from 1), decoded as a mail reader decodes it:
  envelope.txt  "FROM <sender>", one "TO <recipient>" per recipient, "AUTH <login>" when the
                client logged on, "TLS" when the exchange was encrypted
  raw.eml       the message as received
  headers.txt   "Name: value" per header, the value decoded and unfolded
  body.txt      the text part, decoded, its lines ending in LF
  attachments/I.name, attachments/I.data   each attachment's file name and bytes
"""
import argparse
import asyncio
import email
import email.policy
import os
import signal
import ssl
import subprocess

from aiosmtpd.smtp import SMTP, AuthResult


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Handler:
    def __init__(self, folder, refused, implicit_tls):
        self.folder = folder
        self.refused = refused
        self.implicit_tls = implicit_tls
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        final = os.path.join(self.folder, "messages", str(self.count))
        partial = final + ".partial"
        os.makedirs(os.path.join(partial, "attachments"))
        lines = ["FROM " + envelope.mail_from] + ["TO " + r for r in envelope.rcpt_tos]
        if session.authenticated:
            lines.append("AUTH " + session.auth_data)
        if session.ssl is not None or self.implicit_tls:
            lines.append("TLS")
        write(os.path.join(partial, "envelope.txt"), ("\n".join(lines) + "\n").encode())
        raw = envelope.original_content
        write(os.path.join(partial, "raw.eml"), raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        headers = "".join("%s: %s\n" % (name, value) for name, value in message.items())
        write(os.path.join(partial, "headers.txt"), headers.encode())
        body = message.get_body(preferencelist=("plain",))
        text = body.get_content().replace("\r\n", "\n") if body else ""
        write(os.path.join(partial, "body.txt"), text.encode())
        for index, part in enumerate(message.iter_attachments()):
            write(os.path.join(partial, "attachments", "%d.name" % index), (part.get_filename() or "").encode())
            write(os.path.join(partial, "attachments", "%d.data" % index), part.get_payload(decode=True) or b"")
        os.rename(partial, final)
        return "250 Message accepted for delivery"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--auth", help="USER:PASSWORD that the server requires")
    parser.add_argument("--starttls", action="store_true", help="offer STARTTLS and require it")
    parser.add_argument("--tls", action="store_true", help="TLS from the first byte")
    parser.add_argument("--refuse", action="append", default=[], help="a recipient to refuse")
    parser.add_argument("--smtputf8", action="store_true", help="offer SMTPUTF8")
    options = parser.parse_args()

    context = make_certificate(options.folder) if options.starttls or options.tls else None
    handler = Handler(options.folder, set(options.refuse), options.tls)
    parameters = {"hostname": "localhost", "enable_SMTPUTF8": options.smtputf8}
    if options.starttls:
        parameters.update(tls_context=context, require_starttls=True)
    if options.auth:
        user, password = options.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, data):
            login = data.login.decode()
            if login == user and data.password.decode() == password:
                return AuthResult(success=True, auth_data=login)
            return AuthResult(success=False, handled=False)

        parameters.update(authenticator=authenticator, auth_required=True, auth_require_tls=False)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(handler, loop=loop, **parameters), "127.0.0.1", 0, ssl=context if options.tls else None))
    port = server.sockets[0].getsockname()[1]
    write(os.path.join(options.folder, "port.partial"), str(port).encode())
    os.rename(os.path.join(options.folder, "port.partial"), os.path.join(options.folder, "port"))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()


if __name__ == "__main__":
    main()
