#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An SMTP server on the loopback address for the sender's tests.

Listens on a free port and writes the port, then a line end, to the file
given by --port-file once it takes connections. Every message it takes is
stored in --store as N.envelope (the sender, then each recipient, one a
line) and N.data (the message bytes as received, the dot-stuffing undone).
With --cert and --key it offers STARTTLS and requires it; with --user and
--password it requires AUTH. A recipient's local part chooses a fault:
"recusa..." is refused with 550, "espera..." gets 451 the first time it is
named and is taken after, "corta..." has the connection closed during DATA
without a reply. With --seven-bit the server does not announce 8BITMIME.
"""
import argparse
import asyncio
import itertools
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult


class Handler:
    def __init__(self, store, seven_bit):
        self.store = store
        self.seven_bit = seven_bit
        self.numbers = itertools.count(1)
        self.delayed = set()

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.seven_bit:
            responses = [r for r in responses if r != "250-8BITMIME"]
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0].lower()
        if local.startswith("recusa"):
            return "550 5.1.1 <%s>: no such mailbox here" % address
        if local.startswith("espera") and address not in self.delayed:
            self.delayed.add(address)
            return "451 4.3.0 <%s>: try again later" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if any(a.split("@")[0].lower().startswith("corta") for a in envelope.rcpt_tos):
            server.transport.close()
            return "421 closing"
        number = next(self.numbers)
        base = os.path.join(self.store, str(number))
        with open(base + ".data.part", "wb") as data:
            data.write(envelope.original_content)
        with open(base + ".envelope", "w") as names:
            names.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        os.rename(base + ".data.part", base + ".data")
        return "250 2.0.0 OK queued as %d" % number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--store", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--seven-bit", action="store_true")
    options = parser.parse_args()

    handler = Handler(options.store, options.seven_bit)
    tls = None
    if options.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(options.cert, options.key)

    def authenticate(server, session, envelope, mechanism, auth_data):
        good = (auth_data.login.decode() == options.user and
                auth_data.password.decode() == options.password)
        return AuthResult(success=good)

    def make_server():
        return SMTP(handler, hostname="loopback.test", tls_context=tls,
                    require_starttls=tls is not None,
                    auth_required=options.user is not None,
                    auth_require_tls=tls is not None,
                    authenticator=authenticate if options.user else None,
                    decode_data=False)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(make_server, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    with open(options.port_file + ".part", "w") as port_file:
        port_file.write("%d\n" % port)
    os.rename(options.port_file + ".part", options.port_file)
    loop.run_forever()


if __name__ == "__main__":
    main()
